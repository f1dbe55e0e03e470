#include "Resultat.h"

#include "serialization/Resultat.gen.h"

namespace {
constexpr char16_t SDetail[] = u"Détail :";
}

// --- TResultat

String TResultat::GetMessage() { return String(); }
bool TResultat::EstErreur() { return false; }
bool TResultat::EstAnnulation() { return false; }

EResultat* TResultat::CreerException() {
  if (EstAnnulation()) return new EResultatAnnulation(static_cast<IResultat*>(this));
  return new EResultat(static_cast<IResultat*>(this));
}

IResultats TResultat::GetTousSousResultats() {
  std::vector<IResultats> LSous;
  LSous.reserve(FSousResultats.size());
  size_t LTotal = FSousResultats.size();
  for (auto& r : FSousResultats) {
    LSous.push_back(r->GetTousSousResultats());
    LTotal += LSous.back().size();
  }
  IResultats LResultat;
  LResultat.reserve(LTotal);
  for (size_t i = 0; i < FSousResultats.size(); ++i) {
    LResultat.push_back(FSousResultats[i]);
    LResultat.insert(LResultat.end(), LSous[i].begin(), LSous[i].end());
  }
  return LResultat;
}

void TResultat::AjouterSousResultat(IResultat* ASousResultat) {
  if (ASousResultat) FSousResultats.emplace_back(ASousResultat);
}

void TResultat::AjouterDans(IResultat* AResultat) {
  if (AResultat) AResultat->AjouterSousResultat(this);
}

void TResultat::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireInteger(static_cast<int32_t>(FSousResultats.size()));
  for (auto& r : FSousResultats) AFormateur->EcrireInterface(r.Get(), AProfil);
}

void TResultat::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TObjetSerialisable::Deserialiser(AFormateur, AProfil);
  int32_t n = AFormateur->LireInteger();
  for (int32_t i = 0; i < n; ++i) {
    // Only results may be read here; anything else is refused before it is created.
    TRef<IInterface> LLu = AFormateur->LireInterface(AProfil, IResultat::IID);
    if (TRef<IResultat> r = Supports<IResultat>(LLu)) FSousResultats.push_back(r);
  }
}

// --- Errors

void TErreur_::AjouterDansErreur(TRef<IErreur>& AErreur, const String& AMessage) {
  if (!AErreur) AErreur = NouveauRef<TErreur>(true, AMessage);
  AErreur->AjouterSousResultat(static_cast<IErreur*>(this));
}

void TErreur::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TErreur_::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireString(FMessage);
}

void TErreur::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  TErreur_::Deserialiser(AFormateur, AProfil);
  FMessage = AFormateur->LireString();
}

// --- EResultat

EResultat::EResultat(IResultat* AResultat)
    : EExceptionSerialisable(AResultat ? AResultat->GetMessage() : String()), FResultat(AResultat) {}

bool EResultat::ChercherInterface(const TGUID& AIID, void** AObjet) {
  if (AIID == IExceptionAvecResultat::IID) {
    *AObjet = static_cast<IExceptionAvecResultat*>(this);
    return true;
  }
  return EExceptionSerialisable::ChercherInterface(AIID, AObjet);
}

void EResultat::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  EExceptionSerialisable::Serialiser(AFormateur, AProfil);
  AFormateur->EcrireInterface(FResultat.Get(), AProfil);
}

void EResultat::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AProfil) {
  EExceptionSerialisable::Deserialiser(AFormateur, AProfil);
  TRef<IInterface> LLu = AFormateur->LireInterface(AProfil, IResultat::IID);
  FResultat = Supports<IResultat>(LLu);
  if (FResultat) SetMessage(FResultat->GetMessage());
}

// --- Texts

String FormaterResultat(IResultat* AResultat, uint32_t AOptions) {
  String LTexte = AResultat->GetMessage();
  IResultats LTous = AResultat->GetTousSousResultats();
  if (LTous.empty()) return LTexte;
  const bool LUneLigne = AOptions & CFormatResultatUneLigne;
  LTexte += LUneLigne ? u" (" : u"\r\n\r\n";
  LTexte += SDetail;
  LTexte += LUneLigne ? u" " : u"\r\n";
  for (size_t i = 0; i < LTous.size(); ++i) {
    if (!LUneLigne)
      LTexte += u"\r\n";
    else if (i > 0)
      LTexte += u" - ";
    LTexte += LTous[i]->GetMessage();
  }
  if (LUneLigne) LTexte += u")";
  return LTexte;
}

String TexteResultatEtSousResultats(IResultat* AResultat, bool AAvecTitres, StringView ASeparateur) {
  String LTexte = AResultat->GetMessage();
  for (auto& r : AResultat->GetTousSousResultats()) {
    LTexte += ASeparateur;
    if (AAvecTitres)
      if (TRef<IResultatAvecTitre> t = Supports<IResultatAvecTitre>(r)) LTexte += t->GetTitre() + u"\r\n";
    LTexte += r->GetMessage();
  }
  return LTexte;
}

void AjouterResultatAErreur(IInterface* AResultat, TRef<IErreur>& AErreur, const String& AMessage) {
  if (!AResultat) return;
  if (!AErreur) AErreur = NouveauRef<TErreur>(true, AMessage);
  AErreur->AjouterSousResultat(Supports<IResultat>(AResultat).Get());
}
