// Wire and trace forms of service descriptions, and the comparison of a
// peer's description with the local one.
#include <gtest/gtest.h>

#include "Essai.gen.h"
#include "base/Flux.h"
#include "communication/FabriqueProgression.gen.h"
#include "communication/FormesDescription.h"
#include "serialization/FormateurBinaire.h"
#include "serialization/FormateurTexte.h"

namespace {
// Runs AEcrire on a formatter that was given no stream and returns what it wrote. The cast relies
// on such a formatter having a TMemoryStream of its own, and the bytes are taken before the
// formatter goes.
TBytes EcrireForme(const std::function<void(IFormatter*)>& AEcrire) {
  TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>();
  AEcrire(f.Get());
  auto* m = static_cast<TMemoryStream*>(f->GetFlux());
  return m->GetSize() == 0 ? TBytes() : m->Octets();
}
template <class R>
R LireForme(const TBytes& AOctets, const std::function<R(IFormatter*)>& ALire) {
  // The stream is declared before the formatter that reads it, so it outlives it. Both end with
  // this call, so what ALire returns must stand on its own.
  TFluxLectureMemoire flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>(&flux, false);
  return ALire(f.Get());
}
// Writes and reads with one profile: both forms start with the GUID and the name but differ after
// that, so mixing them would misread the fields.
std::unique_ptr<TInfoServiceInvocable> AllerRetour(const TInfoServiceInvocable& AInfo,
                                                   TypeClasseFormatSerialisation AProfil) {
  TBytes b = EcrireForme([&](IFormatter* f) { EcrireInfoService(AInfo, f, AProfil); });
  return LireForme<std::unique_ptr<TInfoServiceInvocable>>(b,
                                                           [&](IFormatter* f) { return LireInfoService(f, AProfil); });
}
// A call that raises nothing gives "(rien)", which matches no expected message, so a missing
// refusal fails the test. An exception of another type passes through to the test framework.
String MessageDeForme(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(rien)";
}
// A copy of the local description with one method changed.
TInfoServiceInvocable Modifiee(const std::function<void(TInfoServiceInvocable&)>& AModifier) {
  // The copy shares its serialisers with the local description, as they are held by shared
  // pointers. AModifier must therefore put a new serialiser in place and never alter the one it
  // finds.
  TInfoServiceInvocable i = InfoService_IEssaiEtendu();
  AModifier(i);
  // Offsets, final modes, stack size and SSE mask are computed from the parameters, so after a
  // change they are stale until this runs.
  for (auto& m : i.Methodes) m.CalculerDisposition();
  return i;
}
}  // namespace

TEST(FormesDescription, AllerRetourDesDeuxFormes) {
  const TInfoServiceInvocable& local = InfoService_IEssaiEtendu();
  struct Cas {
    const char* Nom;
    TypeClasseFormatSerialisation Profil;
    int32_t Autorisations;
  };
  // The full form carries the service's AutorisationsSpeciales as an integer after the name. The
  // generic form has no place for it, and the description read back holds 256. The expected value
  // therefore belongs to the form and is not compared with the local one.
  const Cas cas[] = {{"complete", &TFSTout, 0}, {"generique V1", &TFSSerialisationGeneriqueV1, 256}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    auto recue = AllerRetour(local, c.Profil);
    EXPECT_NO_THROW(VerifierDescriptionPair(local, *recue));
    EXPECT_EQ(recue->GuidService, local.GuidService);
    EXPECT_EQ(recue->NomService, u"IEssaiEtendu");
    EXPECT_EQ(recue->AutorisationsSpeciales, c.Autorisations);
    ASSERT_EQ(recue->NombreMethodes(), local.NombreMethodes());
    EXPECT_EQ(recue->Methodes[0].Nom, u"QueryInterface");
    for (int32_t k = 0; k < local.NombreMethodes(); ++k) {
      const auto &a = local.Methodes[k], &b = recue->Methodes[k];
      EXPECT_EQ(a.Nom, b.Nom);
      EXPECT_EQ(a.TaillePile, b.TaillePile) << ChaineVersUtf8(a.Nom);
      EXPECT_EQ(a.MasqueSse, b.MasqueSse) << ChaineVersUtf8(a.Nom);
      EXPECT_EQ(a.AvecValeurRetour, b.AvecValeurRetour);
      EXPECT_EQ(a.AutorisationsSpeciales, b.AutorisationsSpeciales);
      for (int32_t j = 0; j < a.NbParametres(); ++j) {
        EXPECT_EQ(a.Parametres[j].Offset, b.Parametres[j].Offset);
        EXPECT_EQ(a.Parametres[j].Modes, b.Parametres[j].Modes);
        EXPECT_EQ(a.Parametres[j].TailleValeur(), b.Parametres[j].TailleValeur());
      }
    }
    // A received description describes, it never holds a value.
    const auto& s = recue->Methodes[4].Parametres[0].Serialisateur;
    // Methodes[4] is Additionner, after the three interface methods and Rien, and its parameter 0
    // is the integer Result.
    EXPECT_EQ(s->NomClasse(), u"TSerialisateurParametreRaw");
    EXPECT_THROW(s->CreerValeur(), Exception);
  }
}

TEST(FormesDescription, FormeGeneriqueDUnParametre) {
  // Additionner(A, B: Integer): Integer; "A" sits at 32, travels as 32 − 8.
  const auto& m = InfoService_IEssaiCalcul().Methodes[4];
  // Parametres[0] is the result, so A is number 1. The block below reads the fields by hand in
  // wire order: name, offset, modes, class name, then the raw serialiser's size and two booleans.
  TBytes b = EcrireForme([&](IFormatter* f) { EcrireInfoParametre(m.Parametres[1], f, &TFSSerialisationGeneriqueV1); });
  LireForme<int>(b, [](IFormatter* f) {
    EXPECT_EQ(f->LireString(), u"A");
    EXPECT_EQ(f->LireInteger(), 24);
    EXPECT_EQ(f->LireByte(), 1);
    EXPECT_EQ(f->LireString(), u"TSerialisateurParametreRaw");
    EXPECT_EQ(f->LireInteger(), 4);  // TailleUtile only in this form
    EXPECT_FALSE(f->LireBoolean());
    EXPECT_FALSE(f->LireBoolean());
    EXPECT_EQ(f->GetFlux()->GetPosition(), f->GetFlux()->GetSize());
    return 0;
  });
  // The sub-parameter form keeps the offset; a register result (offset 0) stays 0.
  TBytes s = EcrireForme([&](IFormatter* f) {
    // Both parameters go into one buffer with nothing between them. The reader must consume the
    // whole of A, even the values it does not check, before it can reach Result.
    EcrireInfoParametre(m.Parametres[1], f, &TFSSerialisationGeneriqueV1SousParametre);
    EcrireInfoParametre(m.Parametres[0], f, &TFSSerialisationGeneriqueV1);
  });
  LireForme<int>(s, [](IFormatter* f) {
    f->LireString();
    EXPECT_EQ(f->LireInteger(), 32);
    f->LireByte();
    f->LireString();
    f->LireInteger();
    f->LireBoolean();
    f->LireBoolean();
    EXPECT_EQ(f->LireString(), u"Result");
    EXPECT_EQ(f->LireInteger(), 0);
    // A result is declared as output by reference, but the layout drops the reference for one that
    // returns in a register.
    EXPECT_EQ(f->LireByte(), Modes({mpSortant}));
    return 0;
  });
}

TEST(FormesDescription, ResultatEnMinusculesNEstPasUnResultat) {
  TInfoMethodeServiceInvocable m;
  m.Nom = u"F";
  AjouterParametre(m, u"result", Modes({mpSortant, mpParReference}), std::make_shared<TSerialisateurParametreString>());
  m.CalculerDisposition();
  TBytes b = EcrireForme([&](IFormatter* f) { EcrireInfoMethode(m, f, &TFSSerialisationGeneriqueV1); });
  auto lue = LireForme<TInfoMethodeServiceInvocable>(
      b, [](IFormatter* f) { return LireInfoMethode(f, &TFSSerialisationGeneriqueV1); });
  EXPECT_FALSE(lue.AvecValeurRetour);
  // m.AvecValeurRetour is not set in either round, so the flag in lue can come only from the
  // parameter's name. The match is exact as to case, unlike GetMethodeDeNom, which ignores it.
  m.Parametres[0].Nom = u"Result";
  b = EcrireForme([&](IFormatter* f) { EcrireInfoMethode(m, f, &TFSSerialisationGeneriqueV1); });
  lue = LireForme<TInfoMethodeServiceInvocable>(
      b, [](IFormatter* f) { return LireInfoMethode(f, &TFSSerialisationGeneriqueV1); });
  EXPECT_TRUE(lue.AvecValeurRetour);
}

TEST(FormesDescription, DescriptionDuPairQuiDiffereRefusee) {
  struct Cas {
    const char* Nom;
    std::function<void(TInfoServiceInvocable&)> Modifier;
  };
  auto Raw = [](int32_t t) { return std::make_shared<TSerialisateurParametreRaw>(t, -1); };
  const Cas cas[] = {
      {"autre GUID", [](auto& i) { i.GuidService = IEssaiCalcul::IID; }},
      {"methode en moins", [](auto& i) { i.Methodes.pop_back(); }},
      {"entier de 8 octets", [&](auto& i) { i.Methodes[4].Parametres[1].Serialisateur = Raw(8); }},
      {"mode var",
       [](auto& i) {
         // ModesAPriori holds the declared modes. A change to Modes instead would be lost, since
         // Modifiee recomputes it.
         i.Methodes[4].Parametres[1].ModesAPriori = Modes({mpEntrant, mpSortant, mpParReference});
       }},
      {"parametre en plus", [&](auto& i) { AjouterParametre(i.Methodes[3], u"X", Modes({mpEntrant}), Raw(4)); }},
      {"chaine au lieu d'un flottant",
       [](auto& i) { i.Methodes[5].Parametres[1].Serialisateur = std::make_shared<TSerialisateurParametreString>(); }},
      {"champ de record",
       [&](auto& i) {
         // Deplacer's record TypeFiche: its Valeur field becomes 2 bytes.
         auto& p = i.Methodes[11].Parametres[1];
         // d is a copy of the description, so the shared serialiser stays as it was. The changed
         // copy goes back under the record class name, which leaves the size of one field as the
         // difference to find.
         auto d = p.Serialisateur->Description();
         d.SousParametres[1].Serialisateur = Raw(2);
         p.Serialisateur = std::make_shared<TSerialisateurParametreDecrit>(u"TSerialisateurParametreRecord", d);
       }},
      {"couplage",
       [](auto& i) {
         i.Methodes[3].InfoCouplages.push_back({{0}, {1}});
       }},
      {"sans serialisateur", [](auto& i) { i.Methodes[4].Parametres[2].Serialisateur = nullptr; }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TInfoServiceInvocable pair = Modifiee(c.Modifier);
    // Through the wire as well: the forms carry every difference.
    auto recue = AllerRetour(pair, &TFSTout);
    EXPECT_EQ(MessageDeForme([&] { VerifierDescriptionPair(InfoService_IEssaiEtendu(), *recue); }),
              u"La description du service IEssaiEtendu reçue du pair diffère de la description locale.");
  }
  EXPECT_EQ(InfoService_IEssaiEtendu().Methodes[11].Nom, u"Deplacer");
}

TEST(FormesDescription, LecturesRefusees) {
  struct Cas {
    const char* Nom;
    std::function<void(IFormatter*)> Ecrire;
    String Message;
    TypeClasseFormatSerialisation Profil = &TFSSerialisationGeneriqueV1;
  };
  const TGUID g = IEssaiCalcul::IID;
  const Cas cas[] = {
      {"classe inconnue",
       [&](IFormatter* f) {
         // The generic form begins with GUID, service name and number of methods. A method gives
         // its name, an integer, a boolean, two integers and its number of parameters; a parameter
         // gives its name, offset, modes and class name.
         f->EcrireGUID(g);
         f->EcrireString(u"I");
         f->EcrireInteger(1);
         f->EcrireString(u"M");
         f->EcrireInteger(0);
         f->EcrireBoolean(false);
         f->EcrireInteger(0);
         f->EcrireInteger(0);
         f->EcrireInteger(1);
         f->EcrireString(u"A");
         f->EcrireInteger(0);
         f->EcrireByte(1);
         // The stream stops at the unknown name. The reader must refuse it before reading on, or
         // the message would be the one for a failed read.
         f->EcrireString(u"TMachin");
       },
       u"Les méta-informations de nom \"TMachin\" sont incomplètes ou manquantes."},
      {"un million de methodes",
       [&](IFormatter* f) {
         f->EcrireGUID(g);
         f->EcrireString(u"I");
         f->EcrireInteger(1000000);
       },
       u"Erreur de lecture du flux"},
      {"fonction sans resultat",
       [&](IFormatter* f) {
         f->EcrireGUID(g);
         f->EcrireString(u"I");
         // In the full form this integer comes between the service name and the number of methods,
         // which is the 1 that follows.
         f->EcrireInteger(0);
         f->EcrireInteger(1);
         f->EcrireString(u"M");
         f->EcrireBoolean(true);
         f->EcrireInteger(0);
         f->EcrireInteger(0);
       },
       u"Erreur de lecture du flux", &TFSTout},
      {"nombre negatif",
       [&](IFormatter* f) {
         f->EcrireGUID(g);
         f->EcrireString(u"I");
         // A loop up to -1 would run zero times and give an empty service, so a negative count has
         // to be refused as such.
         f->EcrireInteger(-1);
       },
       u"Erreur de lecture du flux"},
      {"imbrication sans fin",
       [&](IFormatter* f) {
         f->EcrireGUID(g);
         f->EcrireString(u"I");
         f->EcrireInteger(1);
         f->EcrireString(u"M");
         f->EcrireInteger(32);
         f->EcrireBoolean(false);
         f->EcrireInteger(0);
         f->EcrireInteger(0);
         f->EcrireInteger(1);
         f->EcrireString(u"A");
         f->EcrireInteger(0);
         f->EcrireByte(1);
         // Each turn opens a dynamic array and gives its element's name, offset and modes; the
         // element's class name is what the next turn writes. This nests 40 arrays, and NIL takes
         // the place of the innermost class name.
         for (int i = 0; i < 40; ++i) {
           f->EcrireString(u"TSerialisateurParametreTableauDynamique");
           f->EcrireString(u"Elements");
           f->EcrireInteger(0);
           f->EcrireByte(1);
         }
         f->EcrireString(u"NIL");
       },
       u"Erreur de lecture du flux"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The stream is written outside MessageDeForme, so an error in the writing fails the test and
    // cannot pass for the refusal expected from the reader.
    TBytes b = EcrireForme(c.Ecrire);
    EXPECT_EQ(MessageDeForme([&] {
                LireForme<int>(b, [&](IFormatter* f) {
                  LireInfoService(f, c.Profil);
                  return 0;
                });
              }),
              c.Message);
  }
}

TEST(FormesDescription, FormeDeTrace) {
  TMemoryStream flux;
  {
    // The inner block destroys the formatter before the bytes are taken, while the stream,
    // declared outside, lives on.
    TPossede<TFormateurTexte> t = NouveauPossede<TFormateurTexte>(EncodageUtf8(), &flux, false, u"", u"  ");
    EcrireInfoService(InfoService_IEssaiCalcul(), t.Get(), &TFSPourTrace);
  }
  TBytes o = flux.Octets();
  std::string texte(o.begin(), o.end());
  // Searching for fragments lets the trace gain fields without breaking the test. The first ones
  // also fix the layout: a name on its own line, then its content two spaces further in.
  for (const char* attendu :
       {"GuidService\r\n", "NomService\r\n  IEssaiCalcul\r\n", "Methodes\r\n  Methode\r\n    Classe\r\n",
        "TInfoMethodeServiceInvocable", "MasqueSse", "Mode\r\n", "mpSortant", "SousParametreElements",
        "SousParametreIndices", "Elements.@Indice", "InfoChamps", "TailleUtile"})
    EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
}

TEST(FormesDescription, RappelsEtProxies) {
  // A callback's serialiser carries the called-back interface's description, in both forms.
  const TInfoServiceInvocable& local = InfoService_IEssaiAvecRappel();
  for (TypeClasseFormatSerialisation profil : {&TFSTout, &TFSSerialisationGeneriqueV1}) {
    auto recue = AllerRetour(local, profil);
    EXPECT_NO_THROW(VerifierDescriptionPair(local, *recue));
    auto d = recue->Methodes[3].Parametres[0].Serialisateur->Description();
    EXPECT_EQ(recue->Methodes[3].Parametres[0].Serialisateur->NomClasse(), u"TSerialisateurParametreCallback");
    ASSERT_TRUE(d.InfoService);
    EXPECT_EQ(d.InfoService->GuidService, IEssaiRappel::IID);
  }
  // Another called-back interface is refused.
  TInfoServiceInvocable autre = local;
  auto d = autre.Methodes[3].Parametres[0].Serialisateur->Description();
  // The deleter does nothing because this pointer does not own the description; the default one
  // would delete an object that was not allocated for it.
  d.InfoService = std::shared_ptr<const TInfoServiceInvocable>(&InfoService_IEssaiAbonne(), [](auto*) {});
  d.Guid = IEssaiAbonne::IID;
  autre.Methodes[3].Parametres[0].Serialisateur =
      std::make_shared<TSerialisateurParametreDecrit>(u"TSerialisateurParametreCallback", d);
  // The exception type shows that the comparison refused the description, and not the reading
  // before it.
  EXPECT_THROW(VerifierDescriptionPair(local, *AllerRetour(autre, &TFSTout)), EDescriptionIncompatible);

  // A proxy travels with its GUID, its flag and its description.
  TProxyDecrit p{IEssaiEtendu::IID, true,
                 std::shared_ptr<const TInfoServiceInvocable>(&InfoService_IEssaiEtendu(), [](auto*) {})};
  TBytes b = EcrireForme([&](IFormatter* f) { EcrireProxy(p, f, &TFSTout); });
  TProxyDecrit q = LireForme<TProxyDecrit>(b, [](IFormatter* f) { return LireProxy(f, &TFSTout); });
  EXPECT_EQ(q.GuidService, IEssaiEtendu::IID);
  EXPECT_TRUE(q.AsynchronePossible);
  EXPECT_NO_THROW(VerifierDescriptionPair(InfoService_IEssaiEtendu(), *q.InfoService));
}

TEST(FormesDescription, FabriqueDeProgression) {
  // Its serialiser names the factory's interface and carries the asynchronous form's description.
  const TInfoServiceInvocable& local = InfoService_IEssaiAvecProgression();
  for (TypeClasseFormatSerialisation profil : {&TFSTout, &TFSSerialisationGeneriqueV1}) {
    auto recue = AllerRetour(local, profil);
    EXPECT_NO_THROW(VerifierDescriptionPair(local, *recue));
    const auto& s = *recue->Methodes[3].Parametres[0].Serialisateur;
    EXPECT_EQ(s.NomClasse(), u"TSerialisateurFabriqueProgression");
    auto d = s.Description();
    EXPECT_EQ(d.Guid, IFabriqueProgression::IID);
    ASSERT_TRUE(d.InfoService);
    EXPECT_EQ(d.InfoService->GuidService, IFabriqueProgressionAsync::IID);
  }
  // A peer that announces a plain callback there is refused.
  TInfoServiceInvocable autre = local;
  // The description is the local one unchanged and only the class name is another, so the refusal
  // rests on the class name alone.
  autre.Methodes[3].Parametres[0].Serialisateur = std::make_shared<TSerialisateurParametreDecrit>(
      u"TSerialisateurParametreCallback", local.Methodes[3].Parametres[0].Serialisateur->Description());
  EXPECT_THROW(VerifierDescriptionPair(local, *AllerRetour(autre, &TFSTout)), EDescriptionIncompatible);
}
