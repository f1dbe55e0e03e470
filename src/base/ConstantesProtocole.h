// Protocol constants of our own choosing.
//
// Every value here is part of what our console, our relay test peer and the
// update service must agree on: the stream framing marker and length multiplier,
// the control cipher's default key, the keystream generator of the own string
// cipher and its mask byte. They live in this one header so that a change of
// any of them is one visible edit. A key listed here is only the default of a
// setting (read from a file of mode 0600); nothing uses it hard-wired.
#pragma once

#include <cstdint>

namespace ConstantesProtocole {
// Filled in as the communication and cryptography layers are built.

// Keystream generator of the own string cipher (logins and passwords kept in
// settings files and sent to the relay). Three 16-bit registers and a table of
// CTailleTableFluxChiffrement 16-bit words; the table starts from
// CGraineTableFluxChiffrement, the registers from CRegistresDepartFluxChiffrement,
// then each header byte is mixed in, then CToursPrechauffageFluxChiffrement
// mixing steps are thrown away before the first word is used. Changing any of
// these makes every stored value unreadable.
inline constexpr int CTailleTableFluxChiffrement = 32;
inline constexpr uint16_t CGraineTableFluxChiffrement = 0xA54F;
inline constexpr uint16_t CRegistresDepartFluxChiffrement[3] = {0x6A09, 0xBB67, 0x3C6E};
inline constexpr uint16_t CMultiplicateurFluxChiffrement = 0x9E37;
inline constexpr int CToursPrechauffageFluxChiffrement = 8;

// Mask combined by XOR with every byte of the key and of the IV of a serialised
// AES cipher received from the server.
inline constexpr uint8_t CMasqueChiffreurAesSerialisable = 0x5C;

// Stream framing: each message is preceded by this 8-byte marker (little-endian)
// and by its length multiplied by the multiplier, as a 64-bit little-endian field.
inline constexpr uint64_t CMarqueurTrame = 0x7E3A9C41D2B56F08ull;
inline constexpr uint32_t CMultiplicateurLongueurTrame = 0x3D4C5B6Bu;

// Default key of the channels' control cipher (AES-128-CBC, zero IV), which
// enciphers the routing and other control messages of formats 14 and 3. Both
// ends of a channel must use the same value. It is only the default of the
// machine setting CValeurCleControleCanal (32 hexadecimal digits) under the key
// CCleReglagesCommunication of the settings store.
inline constexpr uint8_t CCleControleCanalParDefaut[16] = {0x4B, 0x91, 0x2E, 0xD7, 0x63, 0x0A, 0xF5, 0x38,
                                                           0xC6, 0x1D, 0x84, 0x7F, 0xB2, 0x59, 0xE0, 0x26};
inline constexpr char CCleReglagesCommunication[] = "SOFTWARE\\Orvik Tessaline\\Communication";
inline constexpr char CValeurCleControleCanal[] = "CleControleCanal";
// Machine settings of the channels whose peer is not vouched for yet (same key;
// decimal integers): delays in seconds, a size in bytes, a count.
inline constexpr char CValeurDelaiDeclaration[] = "DelaiDeclarationSecondes";
inline constexpr char CValeurDelaiTrameBloquee[] = "DelaiMessageIncompletSecondes";
inline constexpr char CValeurTailleMaxAvantConfirmation[] = "TailleMaxAvantDeclaration";
inline constexpr char CValeurNbMaxCanauxNonConfirmes[] = "NbMaxCanauxAvantDeclaration";
// The same per peer (remote address, or account on a local pipe), and the
// limits of every channel: connections per peer, bytes held for incomplete
// messages per peer and per end point, and the time a message may take from
// its first byte (a delay in seconds, then a minimum rate in bytes a second).
inline constexpr char CValeurNbMaxCanauxNonConfirmesParPair[] = "NbMaxCanauxAvantDeclarationParPair";
inline constexpr char CValeurNbMaxCanauxParPair[] = "NbMaxCanauxParPair";
inline constexpr char CValeurTailleMaxIncompletsParPair[] = "TailleMaxMessagesIncompletsParPair";
inline constexpr char CValeurTailleMaxIncompletsParPointDAttache[] = "TailleMaxMessagesIncompletsParPointDAttache";
inline constexpr char CValeurDelaiMessage[] = "DelaiMessageSecondes";
inline constexpr char CValeurDebitMinMessage[] = "DebitMinMessage";
// The bytes a channel's messages not yet written may hold (a peer that does not
// read is dropped past them; each message counts CSurcoutEnvoiEnAttente more).
inline constexpr char CValeurTailleMaxEnvoisEnAttente[] = "TailleMaxEnvoisEnAttenteParCanal";

// UDP discovery answers: the CRC-32 (zlib) of the payload starts from this value
// instead of 0, and is combined by exclusive or with the integrity constant.
// Servers that answer the console's search use the same two values.
inline constexpr uint32_t CDepartCrcReponseUDP = 0x4F72766Bu;
inline constexpr uint32_t CConstanteIntegriteReponseUDP = 0x5A3C96E1u;
// Key texts of the login exchange, from which the console and the server both
// derive the identification and authentication ciphers: the delimiter placed
// before and after the login, and the separator placed before the password's
// fingerprint (a character other than the delimiter).
inline constexpr char16_t CDelimiteurCleLogin = u'\x1F';
inline constexpr char16_t CSeparateurCleEmpreinte = u'\x1E';

// The automatic-authentication key (32 bytes, AES-256 without IV) is not built
// in: it is the machine setting CValeurCleAuthentificationAutomatique (64
// hexadecimal digits) under CCleReglagesCommunication; without it, automatic
// authentication is off and the login dialog is used.
inline constexpr char CValeurCleAuthentificationAutomatique[] = "CleAuthentificationAutomatique";
// The built-in test page of the HTTP client configuration (a fixed https page of the maker's site),
// always tested before the user's own test addresses.
inline constexpr char16_t CAdresseTestHttpIntegree[] = u"https://www.orvik-tessaline.fr/trs.html";
}  // namespace ConstantesProtocole
