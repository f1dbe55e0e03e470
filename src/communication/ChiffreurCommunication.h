// The ciphers of a channel between interlocutors.
//
// Control messages (routing information and the like) are enciphered with the
// control cipher, AES-128-CBC with a zero IV under a 16-byte key that every
// program of the product shares; all other messages with the channel key set
// after login. The control key is a machine setting (CValeurCleControleCanal
// under CCleReglagesCommunication, 32 hexadecimal digits, ConstantesProtocole.h)
// whose default is CCleControleCanalParDefaut.
#pragma once

#include "system/Chiffreurs.h"

inline constexpr TChaineRessource SCleControleCanalIncorrecte{
    u"Le réglage %s de la clé de contrôle des canaux doit compter 32 chiffres hexadécimaux."};

// The channel-key cipher: nil for empty bytes, else AES-256-CBC with key and IV
// taken from the SHA-384 of the bytes.
TRef<IChiffreur> CreerChiffreurCommunication(const TBytes& ACle);
// The control cipher, under the key of the setting (or its default). A setting
// that is not 32 hexadecimal digits raises EExceptionChiffrement.
TRef<IChiffreur> CreerChiffreurCommunicationParDefaut();
// The control key in force (the setting, else the default).
TBytes CleControleCanal();
