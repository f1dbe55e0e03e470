#!/usr/bin/env python3
"""Plants each shape a rule of scripts/lint forbids in a tree of its own and sees
the lint fail on it with the rule's name; plants the forms the rules let through
and sees it pass. Usage: essai_lint.py PATH/TO/scripts/lint"""
import os
import subprocess
import sys
import tempfile



def classe_de(n, supprimees=0, imbriquees=0):
    """A header declaring TGrande with n methods (half inline, half declared only), plus deleted ones
    and a nested class's, which do not count for it."""
    corps = [f"  void M{i}();" if i % 2 else f"  int M{i}() const {{ return {i}; }}" for i in range(n)]
    corps += [f"  void D{i}(int) = delete;" for i in range(supprimees)]
    corps += ["  class TPartie {", " public:"] + [f"  void P{i}();" for i in range(imbriquees)] + ["  };"]
    return "#pragma once\nclass TGrande {\n public:\n" + "\n".join(corps) + "\n};\n"


# Two libraries and their hooks, each listed by its library: bas (rank 10) offers DefinirCrochetBas, haut
# (rank 20) InstallerCrochetHaut; a program of apps/ sets both.
BIBLIOTHEQUES_CROCHETS = {
    "src/bas/CMakeLists.txt": "orvik_add_library(orvik_bas RANK 10)\n",
    "src/bas/Crochet.h": "#pragma once\n// Who calls it and when.\nvoid DefinirCrochetBas(int AValeur);\n",
    "src/bas/Crochets.txt": "# The hooks of bas.\nDefinirCrochetBas | programme | the planted value: the program\n",
    "src/haut/CMakeLists.txt": "orvik_add_library(orvik_haut RANK 20 DEPENDS orvik_bas)\n",
    "src/haut/CrochetHaut.h": "#pragma once\nvoid InstallerCrochetHaut();\n",
    "src/haut/Crochets.txt": "InstallerCrochetHaut | programme | the planted installation: the program\n",
    "apps/prog/main.cpp": '#include "bas/Crochet.h"\n#include "haut/CrochetHaut.h"\n'
                          'int main() {\n  DefinirCrochetBas(1);\n  InstallerCrochetHaut();\n}\n',
}

# The same libraries, bas offering two static members of TBoucle besides: a slot (SurErreur) and a static setter
# (DefinirLanceur), listed as Class::Member; the program sets both.
CROCHETS_STATIQUES = {
    **BIBLIOTHEQUES_CROCHETS,
    "src/bas/Boucle.h": "#pragma once\n#include <functional>\nclass TBoucle {\n public:\n"
                        "  static inline std::function<void(int AErreur)> SurErreur;\n"
                        "  static void DefinirLanceur(void* ALanceur);\n};\n",
    "src/bas/Crochets.txt": BIBLIOTHEQUES_CROCHETS["src/bas/Crochets.txt"] +
                            "TBoucle::SurErreur | programme | the planted slot: the program\n"
                            "TBoucle::DefinirLanceur | programme | the planted static setter: the program\n",
    "apps/prog/main.cpp": '#include "bas/Crochet.h"\n#include "bas/Boucle.h"\n#include "haut/CrochetHaut.h"\n'
                          'int main() {\n  DefinirCrochetBas(1);\n  InstallerCrochetHaut();\n'
                          '  TBoucle::SurErreur = [](int) {};\n  TBoucle::DefinirLanceur(nullptr);\n}\n',
}

# (case, rule broken or None, planted source)
CAS = [
    ("boucle modale que l'arrêt ne termine pas", "boucle-modale-sans-arret", """
int Demander(QDialog& d) {
  return d.exec();
}
"""),
    ("restauration en catch (...)", "restauration-manuelle", """
void F() {
  try {
    Ouvrir();
  } catch (...) {
    FEtat = 0;
    throw;
  }
}
"""),
    ("restauration en catch typé", "restauration-typee", """
void F() {
  try {
    Ouvrir();
  } catch (const EErreur&) {
    FEtat = 0;
    throw;
  }
}
"""),
    ("restauration en catch typé, nom non lu, blocs imbriqués", "restauration-typee", """
void F() {
  try {
    Ouvrir();
  } catch (const std::exception& e) {
    if (FOuvert) {
      for (auto& p : FParties) {
        p.Fermer();
      }
    }
    throw;
  }
}
"""),
    ("rappel std::function en destructeur", "rappel-en-destructeur", """
#include <functional>
class TFoo {
 public:
  ~TFoo();
  std::function<void(TFoo*)> OnDestroy;
};
TFoo::~TFoo() {
  if (OnDestroy) OnDestroy(this);
}
"""),
    ("rappel d'un type alias de std::function, destructeur en ligne", "rappel-en-destructeur", """
#include <functional>
using TEvenementFin = std::function<void(int)>;
class TBar {
  TEvenementFin FSurFin;
  ~TBar() override { FSurFin(1); }
};
"""),
    ("crochet par pointeur de fonction en destructeur", "rappel-en-destructeur", """
using TypeCrochetFin = void (*)(int);
TypeCrochetFin GCrochetFin = nullptr;
TBaz::~TBaz() {
  if (GCrochetFin) GCrochetFin(2);
}
"""),
    ("désabonnement hors de la garde", "rappel-en-destructeur", """
TAbonne::~TAbonne() {
  SansLever("~TAbonne", [&] { FMinuterie.reset(); });
  FSource->GetInvocateur()->Desabonner(this);
}
"""),
    ("annulation de transactions en destructeur", "rappel-en-destructeur", """
TTable::~TTable() {
  while (FNiveau) Rollback();
}
"""),
    ("copie du traitement « relancer si grave, sinon afficher »", "afficher-sauf-grave", """
void F() {
  try {
    Enregistrer();
  } catch (const Exception& x) {
    if (EstGraveNePasIgnorer(x)) throw;
    FDialogues->AfficherErreur(x.Message());
  }
}
"""),
    ("formes permises", None, """
#include <functional>
using TEvenementFin = std::function<void(int)>;
class TFoo {
 public:
  ~TFoo();
  std::function<void(TFoo*)> OnDestroy;
  TEvenementFin FSurFin;
};
TFoo::~TFoo() {
  SansLever("~TFoo", [&] {
    if (OnDestroy) OnDestroy(this);
  });
  try {
    FSurFin(0);
    FSource->Desabonner(this);
  } catch (...) {
    SignalerErreurDestructeur("~TFoo");
  }
  Fermer();  // "OnDestroy(this);" in a comment
}
int Demander(QDialog& d) {
  const TConnexionFinApplication LArret(d, [&d] { d.reject(); });
  return d.exec();
}
void G() {
  auto LAnnuler = SurEchec([&] { FEtat = 0; });
  Ouvrir();
  LAnnuler.Abandonner();
  try {
    Ouvrir();
  } catch (const Exception& e) {
    Noter(e);
    throw;
  }
  try {
    Ouvrir();
  } catch (const Exception& e) {
    if (EstGrave(e)) throw;
  }
  try {
    Ouvrir();
  } catch (const EAbort&) {
    throw;
  } catch (...) {
  }
  try {
    Ouvrir();
    // lint-permis(restauration-typee): an interruption alone lets the pages go
  } catch (const EInterruption&) {
    LibererPages();
    throw;
  }
  try {
    Enregistrer();
  } catch (const Exception& E) {
    AfficherInformationSaufGrave(E);
  }
  const char* t = "catch (const X&) { a(); throw; }";
}
"""),
    # Several files: {path: source}.
    ("deux en-têtes du même nom", "entete-unique", {
        "src/essai/Encodage.h": "#pragma once\n",
        "src/autre/Encodage.h": "#pragma once\n",
    }),
    ("en-têtes de noms distincts", None, {
        "src/essai/Encodage.h": "#pragma once\n",
        "src/autre/EncodageFormateur.h": "#pragma once\n",
    }),
    ("classe de 121 méthodes", "methodes-par-classe", {"src/essai/Grande.h": classe_de(121)}),
    ("classe de 120 méthodes, les supprimées et celles d'une classe imbriquée à part", None,
     {"src/essai/Grande.h": classe_de(120, supprimees=3, imbriquees=5)}),
    ("classe de 121 méthodes sous son plafond", None, {
        "src/essai/Grande.h": classe_de(121),
        "scripts/lint-plafonds": "methodes-par-classe TGrande 121\n",
    }),
    ("crochet d'une autre bibliothèque posé hors de l'installation", "crochet-hors-installation", {
        **BIBLIOTHEQUES_CROCHETS,
        "src/haut/Haut.cpp": '#include "bas/Crochet.h"\nvoid Preparer() {\n  DefinirCrochetBas(1);\n}\n',
    }),
    ("crochet d'une autre bibliothèque sous le plafond de son dossier", None, {
        **BIBLIOTHEQUES_CROCHETS,
        "src/haut/Haut.cpp": '#include "bas/Crochet.h"\nvoid Preparer() {\n  DefinirCrochetBas(1);\n}\n',
        "scripts/lint-plafonds": "crochet-hors-installation src/haut 1\n",
    }),
    ("crochet d'une bibliothèque de rang plus haut, plafonds ou non", "crochet-montant", {
        **BIBLIOTHEQUES_CROCHETS,
        "src/bas/Bas.cpp": '#include "haut/CrochetHaut.h"\nvoid Preparer() { InstallerCrochetHaut(); }\n',
        "scripts/lint-plafonds": "crochet-montant src/bas 1\ncrochet-hors-installation src/bas 1\n",
    }),
    ("crochets posés par l'installation, par leur bibliothèque, appels de membres et essais", None, {
        **BIBLIOTHEQUES_CROCHETS,
        "src/app_qt/CMakeLists.txt": "orvik_add_library(orvik_app_qt RANK 199 DEPENDS orvik_haut)\n",
        "src/app_qt/InstallationCrochets.cpp":
            '#include "bas/Crochet.h"\n#include "haut/CrochetHaut.h"\n'
            'void InstallerCrochetsConsole() {\n  DefinirCrochetBas(1);\n  InstallerCrochetHaut();\n}\n',
        "src/bas/Bas.cpp": '#include "bas/Crochet.h"\nvoid Preparer() { DefinirCrochetBas(0); }\n',
        "src/haut/Haut.cpp":
            '#include "bas/Crochet.h"\nvoid Preparer(TObjet& o, TObjet* p) {\n  o.DefinirCrochetBas(2);\n'
            '  p->DefinirCrochetBas(3);\n  TClasse::DefinirCrochetBas(4);\n'
            '  // DefinirCrochetBas(5) in a comment\n  const char* t = "DefinirCrochetBas(6)";\n}\n',
        "tests/haut/HautTest.cpp": '#include "bas/Crochet.h"\nvoid Essai() { DefinirCrochetBas(7); }\n',
    }),
    ("setter d'un en-tête que sa bibliothèque ne liste pas", "crochet-hors-liste", {
        **BIBLIOTHEQUES_CROCHETS,
        "src/bas/Autre.h": "#pragma once\nvoid DefinirAutreBas(int AValeur);\n",
    }),
    ("setter listé par une autre bibliothèque que la sienne", "crochet-hors-liste", {
        **BIBLIOTHEQUES_CROCHETS,
        "src/haut/Crochets.txt": "InstallerCrochetHaut | programme | the planted installation\n"
                                 "DefinirCrochetBas | programme | listed by the wrong library\n",
    }),
    ("crochet listé qu'aucun en-tête ne déclare", "crochet-hors-liste", {
        **BIBLIOTHEQUES_CROCHETS,
        "src/haut/Crochets.txt": "InstallerCrochetHaut | programme | the planted installation\n"
                                 "DefinirDisparu | essai | gone from the headers\n",
    }),
    ("ligne de liste sans genre connu", "crochet-hors-liste", {
        **BIBLIOTHEQUES_CROCHETS,
        "src/haut/Crochets.txt": "InstallerCrochetHaut | souvent | the planted installation\n",
    }),
    ("setter qui ne pose aucun crochet, listé « autre », appelé d'une autre bibliothèque", None, {
        **BIBLIOTHEQUES_CROCHETS,
        "src/bas/Operation.h": "#pragma once\nbool InstallerServiceBas(int APort);\n",
        "src/bas/Crochets.txt": "DefinirCrochetBas | programme | the planted value\n"
                                "InstallerServiceBas | autre | installs a service: an operation, no hook\n",
        "src/haut/Haut.cpp": '#include "bas/Operation.h"\nvoid Preparer() { InstallerServiceBas(80); }\n',
    }),
    ("crochet du programme que seuls les essais posent", "crochet-sans-appel", {
        **BIBLIOTHEQUES_CROCHETS,
        "apps/prog/main.cpp": '#include "haut/CrochetHaut.h"\nint main() { InstallerCrochetHaut(); }\n',
        "tests/bas/BasTest.cpp": '#include "bas/Crochet.h"\nvoid Essai() { DefinirCrochetBas(7); }\n',
    }),
    ("couture que seuls les essais posent, par appel ou remplacement pour une portée", None, {
        **BIBLIOTHEQUES_CROCHETS,
        "src/bas/Crochets.txt": "DefinirCrochetBas | essai | a seam: the tests replace the default\n",
        "apps/prog/main.cpp": '#include "haut/CrochetHaut.h"\nint main() { InstallerCrochetHaut(); }\n',
        "tests/bas/BasTest.cpp":
            '#include "bas/Crochet.h"\nvoid Essai() {\n  const TCrochetTemporaire LBas(DefinirCrochetBas, 7, 0);\n}\n',
    }),
    ("couture que le programme pose", "crochet-sans-appel", {
        **BIBLIOTHEQUES_CROCHETS,
        "src/bas/Crochets.txt": "DefinirCrochetBas | essai | a seam, which the program sets all the same\n",
        "tests/bas/BasTest.cpp": '#include "bas/Crochet.h"\nvoid Essai() { DefinirCrochetBas(7); }\n',
    }),
    ("couture que rien ne pose", "crochet-sans-appel", {
        **BIBLIOTHEQUES_CROCHETS,
        "src/bas/Crochets.txt": "DefinirCrochetBas | essai | a seam nothing uses\n",
        "apps/prog/main.cpp": '#include "haut/CrochetHaut.h"\nint main() { InstallerCrochetHaut(); }\n',
    }),
    ("table des crochets de docs/hooks.md à jour", None, {
        **BIBLIOTHEQUES_CROCHETS,
        "docs/hooks.md": None,  # scripts/crochets' table of the planted tree
    }),
    ("table des crochets de docs/hooks.md périmée", "crochets-doc", {
        **BIBLIOTHEQUES_CROCHETS,
        "docs/hooks.md": "# Hooks\n\n| Hook | Library (rank) |\n|---|---|\n| `DefinirCrochetBas` | bas (10) |\n",
    }),
    # Static members of a class: a slot a caller assigns and a static setter, listed as Class::Member.
    ("membre statique d'une autre bibliothèque affecté hors de l'installation", "crochet-hors-installation", {
        **CROCHETS_STATIQUES,
        "src/haut/Haut.cpp": '#include "bas/Boucle.h"\nvoid Preparer() {\n  TBoucle::SurErreur = [](int) {};\n}\n',
    }),
    ("setter statique d'une autre bibliothèque appelé hors de l'installation", "crochet-hors-installation", {
        **CROCHETS_STATIQUES,
        "src/haut/Haut.cpp": '#include "bas/Boucle.h"\nvoid Preparer() { TBoucle::DefinirLanceur(nullptr); }\n',
    }),
    ("membre statique d'une bibliothèque de rang plus haut affecté", "crochet-montant", {
        **CROCHETS_STATIQUES,
        "src/haut/Fiche.h": "#pragma once\nclass TFiche {\n public:\n  static inline void (*SurAffichage)(TFiche*) = nullptr;\n};\n",
        "src/haut/Crochets.txt": "InstallerCrochetHaut | programme | the planted installation: the program\n"
                                 "TFiche::SurAffichage | programme | the planted slot: the program\n",
        "src/bas/Bas.cpp": '#include "haut/Fiche.h"\nvoid Preparer() { TFiche::SurAffichage = nullptr; }\n',
        "apps/prog/main.cpp": CROCHETS_STATIQUES["apps/prog/main.cpp"] + 'void P() { TFiche::SurAffichage = nullptr; }\n',
    }),
    ("membres statiques posés par l'installation, lus, appelés, posés par leur bibliothèque et les essais", None, {
        **CROCHETS_STATIQUES,
        "src/app_qt/CMakeLists.txt": "orvik_add_library(orvik_app_qt RANK 199 DEPENDS orvik_haut)\n",
        "src/app_qt/InstallationCrochets.cpp":
            '#include "bas/Boucle.h"\nvoid InstallerCrochetsConsole() {\n  TBoucle::SurErreur = [](int) {};\n'
            '  TBoucle::DefinirLanceur(nullptr);\n}\n',
        "src/bas/Boucle.cpp": '#include "bas/Boucle.h"\nvoid TBoucle::DefinirLanceur(void* ALanceur) {}\n'
                              'void Init() { TBoucle::SurErreur = nullptr; }\n',
        "src/haut/Haut.cpp": '#include "bas/Boucle.h"\nvoid Lire() {\n  if (TBoucle::SurErreur) TBoucle::SurErreur(1);\n'
                             '  if (TBoucle::SurErreur == nullptr) return;\n}\n',
    }),
    ("membre statique d'un en-tête que sa bibliothèque ne liste pas", "crochet-hors-liste", {
        **CROCHETS_STATIQUES,
        "src/bas/Boucle.h": CROCHETS_STATIQUES["src/bas/Boucle.h"].replace(
            "};", "  static inline std::function<void()> SurFin;\n};"),
    }),
    ("setter statique d'un en-tête que sa bibliothèque ne liste pas", "crochet-hors-liste", {
        **CROCHETS_STATIQUES,
        "src/bas/Boucle.h": CROCHETS_STATIQUES["src/bas/Boucle.h"].replace(
            "};", "  static void InstallerFin(int AFin);\n};"),
    }),
    ("membre statique du programme que rien ne pose", "crochet-sans-appel", {
        **CROCHETS_STATIQUES,
        "apps/prog/main.cpp": '#include "bas/Boucle.h"\nint main() {\n  DefinirCrochetBas(1);\n  InstallerCrochetHaut();\n'
                              '  TBoucle::DefinirLanceur(nullptr);\n  if (TBoucle::SurErreur) TBoucle::SurErreur(2);\n}\n',
    }),
    ("couture statique que les essais posent par le paramètre d'un modèle", None, {
        **CROCHETS_STATIQUES,
        "src/bas/Crochets.txt": CROCHETS_STATIQUES["src/bas/Crochets.txt"] +
                                "TFicheBas::SurPreparation | essai | told each form before it shows; the tests drive it\n",
        "src/bas/FicheBas.h": "#pragma once\nstruct TFicheBas {\n  static inline std::function<void(TFicheBas*)> SurPreparation;\n};\n",
        "tests/bas/FicheTest.cpp": 'template <typename F> struct TPilote {\n  TPilote() { F::SurPreparation = [](F*) {}; }\n};\n'
                                   'TPilote<TFicheBas> p;\n',
    }),
    ("couture statique que les essais remplacent pour une portée", None, {
        **CROCHETS_STATIQUES,
        "src/bas/Crochets.txt": CROCHETS_STATIQUES["src/bas/Crochets.txt"] +
                                "TFicheBas::SurPreparation | essai | told each form before it shows; the tests drive it\n",
        "src/bas/FicheBas.h": "#pragma once\nstruct TFicheBas {\n  static inline std::function<void(TFicheBas*)> SurPreparation;\n};\n",
        "tests/bas/FicheTest.cpp":
            'void Essai() {\n  const TCrochetTemporaire LPreparation(TFicheBas::SurPreparation, [](TFicheBas*) {});\n}\n',
    }),
    ("essai qui remet un crochet à la main", "crochet-remis-a-la-main", {
        **BIBLIOTHEQUES_CROCHETS,
        "tests/bas/BasTest.cpp": '#include "bas/Crochet.h"\nvoid Essai() {\n  DefinirCrochetBas(7);\n'
                                 '  DefinirCrochetBas(nullptr);\n}\n',
    }),
    ("essai qui remet un membre statique à la main", "crochet-remis-a-la-main", {
        **CROCHETS_STATIQUES,
        "tests/bas/BoucleTest.cpp": '#include "bas/Boucle.h"\nvoid Essai() {\n  TBoucle::SurErreur = [](int) {};\n'
                                    '  TBoucle::SurErreur = {};\n}\n',
    }),
    ("remise à nul du support des essais, qui remplace un crochet pour une portée", None, {
        **BIBLIOTHEQUES_CROCHETS,
        "tests/support/CrochetBas.h": '#pragma once\n#include "bas/Crochet.h"\ninline void Remettre() { DefinirCrochetBas(nullptr); }\n',
    }),
    ("table des crochets statiques de docs/hooks.md à jour", None, {
        **CROCHETS_STATIQUES,
        "docs/hooks.md": None,
    }),
    ("classe au-dessus de son plafond", "methodes-par-classe", {
        "src/essai/Grande.h": classe_de(131),
        "scripts/lint-plafonds": "methodes-par-classe TGrande 130\n",
    }),
]


def table_crochets(lint, racine):
    """The table scripts/crochets (beside the lint) makes of the tree at racine."""
    import importlib.machinery
    import importlib.util
    chemin = os.path.join(os.path.dirname(os.path.abspath(lint)), "crochets")
    chargeur = importlib.machinery.SourceFileLoader("crochets", chemin)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("crochets", chargeur))
    chargeur.exec_module(module)
    return module.table(racine)


def main():
    lint = sys.argv[1]
    echecs = 0
    for nom, regle, source in CAS:
        with tempfile.TemporaryDirectory() as racine:
            fichiers = source if isinstance(source, dict) else {"src/essai/Plante.cpp": source}
            for chemin, texte in fichiers.items():
                os.makedirs(os.path.dirname(os.path.join(racine, chemin)), exist_ok=True)
                with open(os.path.join(racine, chemin), "w", encoding="utf-8") as f:
                    f.write(texte if texte is not None else "")
            for chemin, texte in fichiers.items():
                if texte is None:
                    with open(os.path.join(racine, chemin), "w", encoding="utf-8") as f:
                        f.write("# Hooks\n\n" + table_crochets(lint, racine))
            r = subprocess.run([sys.executable, lint, "--racine", racine], capture_output=True, text=True)
        if regle is None:
            ok = r.returncode == 0
        else:
            ok = r.returncode != 0 and f"lint: {regle}:" in r.stderr
        if not ok:
            echecs += 1
            attendu = "pass" if regle is None else f"fail with {regle}"
            print(f"FAILED: {nom}: expected the lint to {attendu}; exit {r.returncode}\n{r.stderr}", file=sys.stderr)
    print(f"{len(CAS) - echecs}/{len(CAS)} cases as expected")
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())
