// Channel form of every delegation class: an object written by hand in the
// order our description gives is read by the formatter into the right class
// with the right values, and written back to the same bytes (to the same
// values where an XML text travels).
#include <gtest/gtest.h>

#include "SupportDelegation.h"
#include "users/ParametresDelegationEduConnect.h"
#include "users/ParametresDelegationSaml.h"
#include "users/ParametresDelegationWsFed.h"

using namespace support_delegation;

namespace {

// Differs from GId so that two sets in one list can be told apart, and a swapped order shows.
constexpr TGUID GId2 = "{13572468-ACE0-4BDF-9135-7924680ACE13}"_guid;

TypeModesDeLogin Modes() { return TypeModesDeLogin{ML_ModeEnseignant, ML_VieScolaire}; }
TypeOrdinauxEspaces Espaces() {
  TypeOrdinauxEspaces e;
  // Holds both ends of a byte's range, 0 and 255, so a set cut short or shifted by one would not
  // compare equal.
  for (int32_t o : {0, 7, 200, 255}) e.Inclure(o);
  return e;
}

// The four common values of the console's parameter sets.
void EcrireCommun(IFormatter* F, TypeDelegationAuthentification AKind, const TGUID& AId, const String& ANom) {
  // The kind comes first, then the identifier, the name and the source. The readers take the
  // values in this same order, so a change here breaks each console-side row.
  EcrireValeur(F, AKind);
  F->EcrireGUID(AId);
  F->EcrireString(ANom);
  F->EcrireGUID(GSource);
}
void VerifierCommun(IParametresDelegationAuthentification* p, TypeDelegationAuthentification AKind,
                    const String& ANom) {
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetDelegation(), AKind);
  // The identifier is not a parameter: the rows checked through this helper must be written with
  // GId.
  EXPECT_EQ(p->GetIdParametres(), GId);
  EXPECT_EQ(p->GetNom(), ANom);
  EXPECT_EQ(p->GetIdSourceIdentifiant(), GSource);
  EXPECT_FALSE(p->GetActif());  // does not travel
}

// The common values of the server's parameter sets.
void EcrireCommunAS(IFormatter* F, const TGUID& AId, const String& ANom) {
  // Unlike the console's form, there is no kind and no source here, and the active flag does
  // travel, followed by the modes and the spaces.
  F->EcrireGUID(AId);
  F->EcrireString(ANom);
  F->EcrireBoolean(true);
  EcrireValeur(F, Modes());
  EcrireValeur(F, Espaces());
}
// The identifier is passed in, since the nested sets of a delegation use GId and GId2.
void VerifierCommunAS(IParametresASDelegation* p, const TGUID& AId, const String& ANom) {
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetIdParametres(), AId);
  EXPECT_EQ(p->GetNom(), ANom);
  EXPECT_TRUE(p->GetActif());
  EXPECT_EQ(p->GetModes(), Modes());
  EXPECT_EQ(p->GetEspaces(), Espaces());
}
void EcrireCommunDelegationAS(IFormatter* F, TypeDelegationAuthentification AKind,
                              const std::vector<std::function<void(IFormatter*)>>& AParametres) {
  EcrireValeur(F, AKind);
  EcrireValeur(F, Modes());
  EcrireValeur(F, Espaces());
  F->EcrireBoolean(true);
  // The count is written ahead of the elements and must match what the callbacks write, one
  // element each; a mismatch would shift everything read after the list.
  F->EcrireInteger(static_cast<int32_t>(AParametres.size()));
  for (const auto& p : AParametres) p(F);
}

String DocumentCas() {
  // The filters are given as B then A on purpose: the set is expected back sorted, as A then B.
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Cas><Version>1</Version><IDModeleConfig>42</IDModeleConfig>"
         u"<UrlServeurCas>https://cas.essai/cas</UrlServeurCas><ModePremiereConnexion>DoubleAuth</"
         u"ModePremiereConnexion>"
         u"<FiltresEleves><Valeur>B</Valeur><Valeur>A</Valeur></FiltresEleves>"
         u"<ErreursAEnvoyer><TypeErreurCAS>eCAS_Conf_RNE</TypeErreurCAS></ErreursAEnvoyer></Cas>";
}
void VerifierRecordCas(const TypeParamAuthCas& r) {
  EXPECT_EQ(r.IDModeleConfig, 42u);
  EXPECT_EQ(r.UrlServeurCas, u"https://cas.essai/cas");
  EXPECT_EQ(r.ModePremiereConnexion, mpcDoubleAuth);
  EXPECT_EQ(r.FiltresCategories[pucEleves].Items(), (std::vector<String>{u"A", u"B"}));
  EXPECT_EQ(r.ErreursAEnvoyer, TypeListeErreursCAS{eCAS_Conf_RNE});
}

String DocumentWsFedCanal() {
  // Besides the settings, the text carries UrlLogin and a Claim, the two pieces that
  // VerifierRecordWsFed expects only when its flag is true.
  return u"<?xml version=\"1.0\"?><WsFed><URLMetadataServeur>https://adfs.essai/md</URLMetadataServeur>"
         u"<LoginDirect>true</LoginDirect><Correspondances><Attribut Type=\"1\">urn:nom</Attribut></Correspondances>"
         u"<FiltresParents><Valeur>P1</Valeur></FiltresParents><UrlLogin>https://adfs.essai/ls</UrlLogin>"
         u"<Claim><Uri>urn:c</Uri><Description>Courriel</Description></Claim></WsFed>";
}
void VerifierRecordWsFed(const TypeParamAuthWsFed& r, bool AAvecDonneesMetadata) {
  EXPECT_EQ(r.URLMetadataServeur, u"https://adfs.essai/md");
  EXPECT_TRUE(r.LoginDirect);
  // The attribute Type="1" in the text is what selects the auwfNom entry.
  EXPECT_EQ(r.NamespacesAttributs[auwfNom], u"urn:nom");
  EXPECT_EQ(r.FiltresGroupes[pucParents].Valeurs, std::vector<String>{u"P1"});
  // With the flag false both pieces must be absent, not merely ignored: an empty address and no
  // claim.
  EXPECT_EQ(r.UrlLogin, AAvecDonneesMetadata ? u"https://adfs.essai/ls" : u"");
  EXPECT_EQ(r.Claims.size(), AAvecDonneesMetadata ? 1u : 0u);
}

// One row of the table: how to write an object of a class by hand, and how to recognise it once
// read. Adding a class to the channel tests means adding a row.
struct TCasCanal {
  const char* Nom;
  // Serves twice: to build the bytes, and as the exact class expected of the object read back.
  const TClasse* Classe;
  // Writes the object's own values only; the class is handed to OctetsManuels separately.
  std::function<void(IFormatter*)> Corps;
  // Checks the object read; written back, it must give the same bytes when OctetsIdentiques.
  std::function<void(IInterface*)> Verifier;
  // Set to false where an XML document travels, because the text is generated anew on writing and
  // need not match the one written by hand.
  bool OctetsIdentiques = true;
};
// Failures name the row.
void PrintTo(const TCasCanal& c, std::ostream* os) { *os << c.Nom; }

std::vector<TCasCanal> CasCanal() {
  return {
      {"Saml", &CLS_TParametresDelegationSaml,
       [](IFormatter* F) {
         EcrireCommun(F, daSAML, GId, u"Fournisseur é");
         F->EcrireString(u"https://idp.essai/metadata");
         F->EcrireString(u"https://idp.essai/sso");
         F->EcrireString(u"uid");
         // In order: direct login, direct login all the time, direct login without answer, guest
         // access. Only the second is false, so exchanging it with a neighbour is noticed.
         F->EcrireBoolean(true);
         F->EcrireBoolean(false);
         F->EcrireBoolean(true);
         F->EcrireBoolean(true);
       },
       [](IInterface* o) {
         auto p = Supports<IParametresDelegationAuthentificationSaml>(o);
         VerifierCommun(p.Get(), daSAML, u"Fournisseur é");
         EXPECT_EQ(p->GetURLMetadataServeur(), u"https://idp.essai/metadata");
         EXPECT_EQ(p->GetUrlLogin(), u"https://idp.essai/sso");  // the sender's, though nothing was read here
         EXPECT_EQ(p->GetIdentifiantUnique(), u"uid");
         EXPECT_TRUE(p->GetLoginDirect());
         EXPECT_FALSE(p->GetLoginDirectToutLeTemps());
         EXPECT_TRUE(p->GetLoginDirectPasDeReponse());
         EXPECT_TRUE(p->GetAccesInvite());
         // Neither the contact status nor the claims are in the bytes written above, so both must
         // show their initial state.
         EXPECT_EQ(p->GetStatutContactServeur(), scs_Inconnu);
         EXPECT_TRUE(p->GetClaims().empty());
       }},
      {"WsFed", &CLS_TParametresDelegationWsFed,
       [](IFormatter* F) {
         EcrireCommun(F, daWsFed, GId, u"ADFS");
         // The whole WsFed record travels as a single string after the common values, not field by
         // field.
         F->EcrireString(DocumentWsFedCanal());
       },
       [](IInterface* o) {
         auto p = Supports<IParametresDelegationAuthentificationWsFed>(o);
         VerifierCommun(p.Get(), daWsFed, u"ADFS");
         // The sender's text carried the metadata's data: read, but never sent back.
         VerifierRecordWsFed(p->GetParamAuthWsFed(), true);
       },
       false},
      {"Cas", &CLS_TParametresDelegationCas,
       [](IFormatter* F) {
         EcrireCommun(F, daCAS, GId, u"CAS");
         F->EcrireString(DocumentCas());
       },
       [](IInterface* o) {
         auto p = Supports<IParametresDelegationAuthentificationCAS>(o);
         VerifierCommun(p.Get(), daCAS, u"CAS");
         VerifierRecordCas(p->GetParamAuthCas());
       },
       false},
      {"EduConnect", &CLS_TParametresDelegationEduConnect,
       [](IFormatter* F) { EcrireCommun(F, daEduConnect, GId, u"Edu"); },
       [](IInterface* o) {
         auto p = Supports<IParametresDelegationAuthentificationEduConnect>(o);
         VerifierCommun(p.Get(), daEduConnect, u"Edu");
         EXPECT_FALSE(p->GetParametresCas());  // the console's factory makes none
         EXPECT_FALSE(p->GetPilote());
       }},
      {"ASBase", &CLS_TParametresASDelegationAuthentification, [](IFormatter* F) { EcrireCommunAS(F, GId, u"Base"); },
       [](IInterface* o) { VerifierCommunAS(Supports<IParametresASDelegation>(o).Get(), GId, u"Base"); }},
      {"ASSaml", &CLS_TParametresASDelegationSaml,
       [](IFormatter* F) {
         EcrireCommunAS(F, GId, u"Saml");
         // The options travel in the order 4, 1, 2, 3, not by number. The values alternate, so
         // reading them as 1, 2, 3, 4 would fail the checks below.
         F->EcrireBoolean(true);   // option 4
         F->EcrireBoolean(false);  // option 1
         F->EcrireBoolean(true);   // option 2
         F->EcrireBoolean(false);  // option 3
         for (const char16_t* t : {u"t1", u"t2", u"t3", u"t4"}) F->EcrireString(t);
         EcrireValeur(F, scs_EnCours);
         // A count, then one pair of address and description per claim. The first description is
         // left empty to show that it does not end the list or drop the claim.
         F->EcrireInteger(2);
         F->EcrireString(u"urn:a");
         F->EcrireString(u"");
         F->EcrireString(u"urn:b");
         F->EcrireString(u"Nom");
       },
       [](IInterface* o) {
         auto p = Supports<IParametresASDelegationSaml>(o);
         VerifierCommunAS(p.Get(), GId, u"Saml");
         EXPECT_TRUE(p->GetOptionSaml4());
         EXPECT_FALSE(p->GetOptionSaml1());
         EXPECT_TRUE(p->GetOptionSaml2());
         EXPECT_FALSE(p->GetOptionSaml3());
         // Joining the four texts checks them all at once: two of them exchanged would give
         // another string, such as "t2t1t3t4".
         EXPECT_EQ(p->GetTexteSaml1() + p->GetTexteSaml2() + p->GetTexteSaml3() + p->GetTexteSaml4(), u"t1t2t3t4");
         EXPECT_EQ(p->GetStatutContactServeur(), scs_EnCours);
         ASSERT_EQ(p->GetClaims().size(), 2u);
         EXPECT_EQ(p->GetClaims()[0].Description, u"");
         EXPECT_EQ(p->GetClaims()[1].Uri, u"urn:b");
       }},
      {"ASSamlSansClaims", &CLS_TParametresASDelegationSaml,
       [](IFormatter* F) {
         EcrireCommunAS(F, GId, u"");
         for (int i = 0; i < 4; ++i) F->EcrireBoolean(false);
         for (int i = 0; i < 4; ++i) F->EcrireString(u"");
         EcrireValeur(F, scs_Inconnu);
         // A count of zero is followed by nothing, and the list must come back empty.
         F->EcrireInteger(0);
       },
       [](IInterface* o) { EXPECT_TRUE(Supports<IParametresASDelegationSaml>(o)->GetClaims().empty()); }},
      {"ASCas", &CLS_TParametresASDelegationCAS,
       [](IFormatter* F) {
         EcrireCommunAS(F, GId, u"Cas");
         // The server's own text precedes the document. Both are strings, so exchanging them would
         // raise no error in the channel itself and would show only in the values.
         F->EcrireString(u"texte du serveur");
         F->EcrireString(DocumentCas());
       },
       [](IInterface* o) {
         auto p = Supports<IParametresASDelegationCAS>(o);
         VerifierCommunAS(p.Get(), GId, u"Cas");
         EXPECT_EQ(p->GetTexteAS(), u"texte du serveur");
         VerifierRecordCas(p->GetParamAuthCas());
       },
       false},
      {"ASEduConnect", &CLS_TParametresASDelegationEduConnect,
       [](IFormatter* F) {
         EcrireCommunAS(F, GId, u"Edu");
         F->EcrireInteger(3);
         // The empty text and the repeated "a" must both survive in place: this is an ordered
         // list, not a set.
         for (const char16_t* t : {u"a", u"", u"a"}) F->EcrireString(t);
       },
       [](IInterface* o) {
         auto p = Supports<IParametresASDelegationEduConnect>(o);
         VerifierCommunAS(p.Get(), GId, u"Edu");
         EXPECT_EQ(p->GetTextesAS(), (std::vector<String>{u"a", u"", u"a"}));
       }},
      {"ASWsFed", &CLS_TParametresASDelegationWsFed,
       [](IFormatter* F) {
         EcrireCommunAS(F, GId, u"WsFed");
         // Four values of the class follow the common ones: the option, the text, the contact
         // status and the document.
         F->EcrireBoolean(true);
         F->EcrireString(u"texte");
         EcrireValeur(F, scs_Erreur);
         F->EcrireString(DocumentWsFedCanal());
       },
       [](IInterface* o) {
         auto p = Supports<IParametresASDelegationWsFed>(o);
         VerifierCommunAS(p.Get(), GId, u"WsFed");
         EXPECT_TRUE(p->GetOptionWsFed());
         EXPECT_EQ(p->GetTexteWsFed(), u"texte");
         EXPECT_EQ(p->GetStatutContactServeur(), scs_Erreur);
         // This check runs on both readings, so the server-side form must write the metadata's
         // data back, which the console-side form leaves out.
         VerifierRecordWsFed(p->GetParamAuthWsFed(), true);
       },
       false},
      {"DelegationASVide", &CLS_TDelegationAuthentificationAS,
       [](IFormatter* F) { EcrireCommunDelegationAS(F, daCAS, {}); },
       [](IInterface* o) {
         auto d = Supports<IDelegationAuthentificationAS>(o);
         ASSERT_TRUE(d);
         EXPECT_EQ(d->GetDelegation(), daCAS);
         EXPECT_EQ(d->GetModes(), Modes());
         EXPECT_EQ(d->GetEspaces(), Espaces());
         EXPECT_TRUE(d->GetIndicateurAS());
         EXPECT_TRUE(d->GetParametres().empty());
       }},
      {"DelegationSamlAS", &CLS_TDelegationSamlAS,
       [](IFormatter* F) {
         EcrireCommunDelegationAS(
             F, daSAML,
             {[](IFormatter* G) {
                // The reference keeps the hand-written object alive while EcrireInterface writes
                // it as a nested object with its own class.
                TRef<IInterface> p(
                    NouveauRef<TObjetManuel>(CLS_TParametresASDelegationAuthentification, [](IFormatter* H) {
                      EcrireCommunAS(H, GId, u"Premier");
                    })->AsIInterface());
                G->EcrireInterface(p.Get(), &TFSTout);
              },
              [](IFormatter* G) {
                // The second element is of another class with a value of its own, the zero count.
                // It shows that each element is created from its own class, not from one assumed
                // for the whole list.
                TRef<IInterface> p(NouveauRef<TObjetManuel>(CLS_TParametresASDelegationEduConnect, [](IFormatter* H) {
                                     EcrireCommunAS(H, GId2, u"Second");
                                     H->EcrireInteger(0);
                                   })->AsIInterface());
                G->EcrireInterface(p.Get(), &TFSTout);
              }});
         // The text belongs to the derived class, so it comes after the complete list. It is read
         // correctly only if each nested object consumed exactly its own bytes.
         F->EcrireString(u"texte de délégation");
       },
       [](IInterface* o) {
         auto d = Supports<IDelegationSamlAS>(o);
         ASSERT_TRUE(d);
         EXPECT_EQ(d->GetTexteDelegation(), u"texte de délégation");
         ASSERT_EQ(d->GetParametres().size(), 2u);
         VerifierCommunAS(d->GetParametres()[0].Get(), GId, u"Premier");
         VerifierCommunAS(d->GetParametres()[1].Get(), GId2, u"Second");
         // The common values alone would not reveal an element read as the base class, so the
         // specific interface is asked for too.
         EXPECT_TRUE(Supports<IParametresASDelegationEduConnect>(d->GetParametres()[1]));
       }},
      {"DelegationCASAS", &CLS_TDelegationCASAS,
       [](IFormatter* F) {
         EcrireCommunDelegationAS(F, daCAS, {});
         F->EcrireString(u"cas");
       },
       [](IInterface* o) { EXPECT_EQ(Supports<IDelegationCASAS>(o)->GetTexteDelegation(), u"cas"); }},
      {"DelegationWsFedAS", &CLS_TDelegationWsFedAS,
       [](IFormatter* F) {
         EcrireCommunDelegationAS(F, daWsFed, {});
         F->EcrireString(u"wsfed");
       },
       [](IInterface* o) { EXPECT_EQ(Supports<IDelegationWsFedAS>(o)->GetTexteDelegation(), u"wsfed"); }},
      {"DelegationEduConnectAS", &CLS_TDelegationEduConnectAS,
       [](IFormatter* F) { EcrireCommunDelegationAS(F, daEduConnect, {}); },
       [](IInterface* o) {
         auto d = Supports<IDelegationEduConnectAS>(o);
         ASSERT_TRUE(d);
         EXPECT_EQ(d->GetDelegation(), daEduConnect);
       }},
  };
}

class CanalDelegation : public ::testing::TestWithParam<TCasCanal> {
 protected:
  // Reading finds the class from what the bytes name, so the classes have to be declared before
  // the first row runs. Once for the suite is enough.
  static void SetUpTestSuite() { DeclarerClassesDelegationAuthentification(); }
};

TEST_P(CanalDelegation, LuDansSaClasseEtRecrit) {
  const TCasCanal& c = GetParam();
  // Each row goes from hand-written bytes to an object, back to bytes, and to an object again, so
  // reading and writing are each checked against something other than themselves.
  TBytes LOctets = OctetsManuels(*c.Classe, c.Corps);
  TRef<IInterface> LLu = LireObjet<IInterface>(LOctets);
  ASSERT_TRUE(LLu);
  TRef<IAvecMetaInfoClasse> LMeta = Supports<IAvecMetaInfoClasse>(LLu);
  ASSERT_TRUE(LMeta);
  // Compares the addresses of the class descriptors, so a base or sibling class fails even if it
  // offers the expected interface.
  EXPECT_EQ(LMeta->GetMetaInfoClasse()->GetClasse(), c.Classe);
  c.Verifier(LLu.Get());
  TBytes LRecrits = OctetsObjet(LLu.Get());
  if (c.OctetsIdentiques) {
    // Identical bytes prove both the order and the completeness of the writer, which a comparison
    // of values could miss.
    EXPECT_EQ(LRecrits, LOctets);
  }
  // Read again, the object says the same.
  TRef<IInterface> LRelu = LireObjet<IInterface>(LRecrits);
  if (!c.OctetsIdentiques) {
    // The XML text is ours now: a third pass gives the same bytes.
    EXPECT_EQ(OctetsObjet(LRelu.Get()), LRecrits);
    // The console-side WsFed row cannot run its own check again, because that check expects the
    // metadata's data. It is checked with the flag false instead, and the test ends there.
    if (std::string(c.Nom) == "WsFed") {
      // The console's text never carries what was read from the metadata.
      VerifierRecordWsFed(Supports<IParametresDelegationAuthentificationWsFed>(LRelu)->GetParamAuthWsFed(), false);
      return;
    }
  }
  c.Verifier(LRelu.Get());
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Classes, CanalDelegation, ::testing::ValuesIn(CasCanal()),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(CanalDelegationErreurs, UnObjetQuiNEstPasUnParametreServeurEstRefuseDansLaListe) {
  // These tests do not use the fixture above and may run alone under a filter, so each makes the
  // declaration itself. It is thus called several times in one process.
  DeclarerClassesDelegationAuthentification();
  TBytes LOctets = OctetsManuels(CLS_TDelegationAuthentificationAS, [](IFormatter* F) {
    EcrireCommunDelegationAS(
        F, daCAS, {[](IFormatter* G) {
          // The foreign element is complete in itself, common values and a document, so what is
          // wrong with it is its kind and not its content.
          TRef<IInterface> p(NouveauRef<TObjetManuel>(CLS_TParametresDelegationCas, [](IFormatter* H) {
                               EcrireCommun(H, daCAS, GId, u"x");
                               H->EcrireString(u"<Cas/>");
                             })->AsIInterface());
          G->EcrireInterface(p.Get(), &TFSTout);
        }});
  });
  TFormateurMemoire f;
  f.Charger(LOctets);
  // One unsuitable element makes the reading of the whole delegation fail; it is not skipped.
  EXPECT_THROW(f.F->LireInterface(&TFSTout, IDelegationAuthentificationAS::IID), Exception);
}

TEST(CanalDelegationErreurs, UnTexteWsFedMalFormeFaitEchouerLaLectureApresLesValeursCommunes) {
  DeclarerClassesDelegationAuthentification();
  TBytes LOctets = OctetsManuels(CLS_TParametresDelegationWsFed, [](IFormatter* F) {
    EcrireCommun(F, daWsFed, GId, u"x");
    // The common values are well written and only the text is broken, so the failure falls after
    // they have been read.
    F->EcrireString(u"<WsFed><pas fermé>");
  });
  TFormateurMemoire f;
  f.Charger(LOctets);
  // The XML error must come through as EXmlErreur, not replaced by a more general exception.
  EXPECT_THROW(f.F->LireInterface(&TFSTout, IParametresDelegationAuthentification::IID), EXmlErreur);
  // Read directly into a set: the common values read before the text stay.
  TRef<TParametresDelegationWsFed> LParametres = NouveauRef<TParametresDelegationWsFed>(true);
  TFormateurMemoire g;
  g.Charger(LOctets);
  // Walks by hand through what precedes the values: the object's section, then the class name in a
  // section of its own. The first section stays open, because the values that Deserialiser reads
  // lie inside it.
  g.F->DebutLectureSection(u"Objet");
  g.F->DebutLectureSection(u"NomMetaInfo");
  g.F->LireString();
  g.F->FinLectureSection();
  // The test holds the object itself, so its state can still be examined after the exception;
  // LireInterface returns nothing when it throws.
  EXPECT_THROW(LParametres->Deserialiser(g.F, &TFSTout), EXmlErreur);
  EXPECT_EQ(LParametres->GetIdParametres(), GId);
  EXPECT_EQ(LParametres->GetNom(), u"x");
}

TEST(CanalDelegationErreurs, UneClasseEnregistreeSousUnAutreNomNEstPasCree) {
  DeclarerClassesDelegationAuthentification();
  // A server-side set read where a console-side set is expected: refused before creation.
  TBytes LOctets =
      OctetsManuels(CLS_TParametresASDelegationAuthentification, [](IFormatter* F) { EcrireCommunAS(F, GId, u"x"); });
  TFormateurMemoire f;
  f.Charger(LOctets);
  // The same body is accepted in the ASBase row, so it is the requested interface, a console-side
  // one, that causes the refusal.
  EXPECT_THROW(f.F->LireInterface(&TFSTout, IParametresDelegationAuthentification::IID), Exception);
}

}  // namespace
