// The font configuration a Qt program loads before its first text. Fontconfig's
// own start reads its configuration file and the fonts' caches, and then parses
// every configuration template installed only to list them for its tools (about
// a third of its own start), though none of their rules applies unless the
// configuration includes it. The console loads the same configuration without
// that listing and makes it fontconfig's current one before Qt asks for a font.
#pragma once

struct _FcConfig;

// The configuration fontconfig's start loads (its configuration file, or the one FONTCONFIG_FILE names, and
// the fonts of the folders it lists, from their caches), without the templates' listing. A new configuration
// the caller destroys (FcConfigDestroy); nil when the configuration file cannot be read or names no cache
// folder, the cases where fontconfig's start falls back on its defaults.
_FcConfig* ConfigurationPolicesSysteme();

// Makes ConfigurationPolicesSysteme() fontconfig's current configuration, once a process. To call before
// anything asks fontconfig (the platform application calls it before it makes the Qt application): a
// configuration replaced later would lose the fonts already added to it. Without a configuration (see
// above), fontconfig's start stays as it is.
void ChargerConfigurationPolices();
