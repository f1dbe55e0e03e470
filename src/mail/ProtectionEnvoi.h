// The sending guard: when the sender of a batch is one of the maker's own
// addresses, recipients outside the maker's mail domains are refused, or
// shown to the user who confirms or cancels the sending. No guard for any
// other sender.
#pragma once

#include <array>

#include "base/ObjetInterfacable.h"
#include "mail/MethodeEnvoiEMail.h"

// The maker's mail domains. An address is internal when the sending would take
// it (TOutilsAdresseMail::EstAdresseEnveloppe) and its domain is one of them,
// whatever the case.
inline constexpr std::array<const char16_t*, 4> CDomainesMessagerieEditeur = {
    u"orvik-tessaline.fr", u"orvik-tessaline.com", u"orviktessaline.fr", u"velarin.fr"};
bool EstAdresseInterne(StringView AAdresse);

class TProtectionEnvoi : public TImplemente<TObjetInterfacable, IProtectionEnvoi> {
 public:
  explicit TProtectionEnvoi(bool ARefuser) : TImplemente(true), FRefuser(ARefuser) {}

  // Every recipient of every mail (all kinds), each once and in ascending
  // order: internal ones pass; an outside one refuses at once with the refusal
  // flag, else they are submitted together to ConfirmerEnvoi.
  bool EnvoiAutorise() override;
  void SetCourriers(const TListeCourriersHtml* ACourriers) override { FCourriers = ACourriers; }

  virtual bool ConfirmerEnvoi(const std::vector<String>& AAdressesExternes);

 private:
  const TListeCourriersHtml* FCourriers = nullptr;
  bool FRefuser;
};

// Asks the user (OK or Cancel) through the message-box service; anything but OK cancels.
class TProtectionEnvoiCasParCas : public TProtectionEnvoi {
 public:
  TProtectionEnvoiCasParCas() : TProtectionEnvoi(false) {}
  bool ConfirmerEnvoi(const std::vector<String>& AAdressesExternes) override;
};

class TInstanciateurProtectionEnvoi : public TImplemente<TObjetInterfacable, IInstanciateurProtectionEnvoi> {
 public:
  TInstanciateurProtectionEnvoi() : TImplemente(true) {}
  // A guard when the sender in use is internal, else nil.
  TRef<IProtectionEnvoi> Instancier(const TypeParametresSmtp& AParametres) override;
  // A guard that refuses every outside recipient.
  virtual TRef<IProtectionEnvoi> CreerProtection();
};

class TInstanciateurProtectionEnvoiCasParCas : public TInstanciateurProtectionEnvoi {
 public:
  TRef<IProtectionEnvoi> CreerProtection() override;
};
