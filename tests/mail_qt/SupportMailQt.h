// What the e-mail forms' tests share: the controls' fixture with a fixed work
// area, the message boxes caught instead of shown, a wait between polls that
// notes its delays and lets them pass, and the QR code read back by zbarimg.
#pragma once

#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "DossierEssai.h"
#include "MessagesCaptures.h"
#include "OutilsTestControles.h"
#include "base/Attente.h"
#include "controls/Fiche.h"

class TestFichesMessagerie : public TestControles {
 protected:
  TMessagesCaptures FCaptures;
  std::vector<String>& Messages = FCaptures.Messages;
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1280, 1024); }};
};

// The wait between polls: notes each delay asked and lets it pass at once.
class TAttentePeriodeImmediate : public TImplemente<TObjetInterfacable, IAttente> {
 public:
  TAttentePeriodeImmediate() : TImplemente(true) {}
  void Reveiller(const void*) override {}
  void Attendre(IConditionFinDAttente*, int64_t ADelai) override { Delais.push_back(ADelai); }
  bool EnAttente() override { return false; }
  void* DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(void*) override {}
  std::vector<int64_t> Delais;
};

// What zbarimg reads in the picture (scaled up so that each module is 8 pixels), "" when nothing.
inline std::string LireCodeQR(const QImage& AImage) {
  const std::string LChemin = RacineTemporaireEssais() + "/code-qr-lu.png";
  AImage.scaled(AImage.width() * 8, AImage.height() * 8).save(QString::fromStdString(LChemin));
  std::string LSortie;
  if (FILE* f = popen(("/usr/bin/zbarimg --raw -q '" + LChemin + "' 2>/dev/null").c_str(), "r")) {
    char b[512];
    size_t n;
    while ((n = fread(b, 1, sizeof b, f)) > 0) LSortie.append(b, n);
    pclose(f);
  }
  while (!LSortie.empty() && (LSortie.back() == '\n' || LSortie.back() == '\r')) LSortie.pop_back();
  return LSortie;
}
