#include "TexteSecret.h"

#include <string.h>

#include "ChaineUtf8.h"

void EffacerMemoire(void* APointeur, size_t ANombre) noexcept {
  if (APointeur && ANombre) explicit_bzero(APointeur, ANombre);
}

TOctetsSecrets Utf8Secret(StringView ATexte) {
  TOctetsSecrets::TypeChaine LTampon(PlaceUtf8(ATexte), 0);
  char* LFin = EcrireUtf8(ATexte, reinterpret_cast<char*>(LTampon.data()));
  LTampon.resize(static_cast<size_t>(LFin - reinterpret_cast<char*>(LTampon.data())));
  return TOctetsSecrets(std::move(LTampon));
}

TTexteSecret TexteSecretDepuisUtf8(std::string_view AUtf8) {
  TTexteSecret::TypeChaine LTampon(AUtf8.size() + 16, u'\0');
  char16_t* LFin = Utf8VersUnites(AUtf8, LTampon.data());
  LTampon.resize(static_cast<size_t>(LFin - LTampon.data()));
  return TTexteSecret(std::move(LTampon));
}
