// The entries of the assistance panel: each one is an action with a caption,
// an image, a caption colour, a visibility, and one thing it does when chosen:
// open a page of the maker's site, start a question to the support service,
// ask for a telephone call-back, open the discussion forum, or open the update
// download page. The base classes and the providers' interface are here; the
// common actions in ActionsAssistanceCP.h, the console's variants (bound to
// one administered entity) in ActionsAssistanceAdminServeur.h and
// ActionsAssistanceAdminServeurMbx.h. Providers create them and hand them to
// the panel in four groups; the panel owns them.
//
//   TypeActionsReponses r = LFournisseur->ActionsReponses();
//   if (r[0]->Visibilite() != GVAA_Invisible) r[0]->Execute();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "application/GestionTraitementDiffere.h"
#include "assistance/PieceJointeCourrierAssistance.h"
#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/InfoChar.h"
#include "base/InformationApplication.h"
#include "base/TypesDessin.h"
#include "http/SessionsClientsHttp.h"
#include "users/GestionSessionsUtilisateurs.h"

class TKVPngImage;

enum class TypeGenreVisibiliteActionAssistance : uint8_t { GVAA_Invisible, GVAA_VisibleDisabled, GVAA_Visible };
using enum TypeGenreVisibiliteActionAssistance;
enum class TypeCtrlFooter : uint8_t { cfFlat, cfLien };
using enum TypeCtrlFooter;

// The services handed to every common action (copied into it). The console fills the application
// information, the blocking wait and the HTTP sessions; the deferred-work manager and the current
// session are left empty there.
struct TypeDonneesActionAssistanceCP {
  bool EnModeClient = false;
  TRef<IAttente> Attente;
  TRef<IInformationApplication> InformationApplication;
  TRef<ISessionsClientsHttp> SessionsHttp;
  TRef<IGestionTraitementDiffere> GestionTraitementDiffere;
  TRef<IAccesseurLectureSessionCourante> AccesseurSessionUtilisateur;
};

// What the actions do outside: open an address, run a question with its attachments, ask the client
// site. The console's are the real ones; tests put theirs in place.
struct TypeOperationsActionsAssistance {
  std::function<bool(const String& AAdresse)> OuvrirAdresse;
  std::function<bool(const TypeDonneesActionAssistanceCP& ADonnees, const TypePiecesJointesCourrierAssistance& APieces)>
      LancerQuestion;
  std::function<void(const TypeDonneesActionAssistanceCP& ADonnees, bool AForum)> DemanderSiteClient;
  std::function<TRef<IPieceJointeCourrierAssistance>()> CreerCaptureEcran;
};
TypeOperationsActionsAssistance& OperationsActionsAssistance();
// The image of that name in the image cache, nil when there is no cache or no such image.
TKVPngImage* ImageAssistance(StringView ANom);
// Opens the address through the operations (false when empty or refused).
bool OuvrirAdresseAssistance(const String& AAdresse);

class TActionAssistance {
 public:
  // ANomImage: the image of the image cache (not owned); AGlyphe: the pictogram of our glyph font drawn
  // when the cache has no such image.
  TActionAssistance(String ACaption, String ANomImage, TypeCodeChar AGlyphe, TColor ACaptionClr);
  virtual ~TActionAssistance() = default;
  TActionAssistance(const TActionAssistance&) = delete;
  TActionAssistance& operator=(const TActionAssistance&) = delete;

  const String& Caption() const { return FCaption; }
  // The cached image of the action, nil when the cache has none.
  TKVPngImage* ImgAssistance() const;
  const String& NomImage() const { return FNomImage; }
  TypeCodeChar Glyphe() const { return FGlyphe; }
  // clNone: the skin's caption colour.
  TColor CaptionClr() const { return FCaptionClr; }
  virtual TypeGenreVisibiliteActionAssistance Visibilite() = 0;
  virtual void Execute() = 0;

 protected:
  String FCaption;
  String FNomImage;
  TypeCodeChar FGlyphe;
  TColor FCaptionClr;
};

// "EN CE MOMENT": opens its address.
class TActionQuestion : public TActionAssistance {
 public:
  TActionQuestion(String ACaption, String ANomImage, TypeCodeChar AGlyphe, TColor ACaptionClr, String AAdresse)
      : TActionAssistance(std::move(ACaption), std::move(ANomImage), AGlyphe, ACaptionClr),
        FAdresse(std::move(AAdresse)) {}
  TypeGenreVisibiliteActionAssistance Visibilite() override { return GVAA_Visible; }
  void Execute() override;

 private:
  String FAdresse;
};

// "LES RÉPONSES À MES QUESTIONS".
class TActionReponse : public TActionAssistance {
 public:
  using TActionAssistance::TActionAssistance;
};
// "SERVICE PERSONNALISÉ".
class TActionService : public TActionAssistance {
 public:
  using TActionAssistance::TActionAssistance;
};
// The footer: a flat image button or a hyperlink label.
class TActionFooter : public TActionAssistance {
 public:
  TActionFooter(String ACaption, String ANomImage, TypeCodeChar AGlyphe, TColor ACaptionClr, TypeCtrlFooter ACtrlFooter)
      : TActionAssistance(std::move(ACaption), std::move(ANomImage), AGlyphe, ACaptionClr), CtrlFooter(ACtrlFooter) {}
  TypeCtrlFooter CtrlFooter;
};

using TypeActionsQuestions = std::vector<std::unique_ptr<TActionQuestion>>;
using TypeActionsReponses = std::vector<std::unique_ptr<TActionReponse>>;
using TypeActionsServices = std::vector<std::unique_ptr<TActionService>>;
using TypeActionsFooter = std::vector<std::unique_ptr<TActionFooter>>;

// Where the assistance panel gets its entries: the name of the header image and the four groups,
// new objects at each call (the caller owns them).
struct IFournisseurActionsAssistance : IInterface {
  ORVIK_INTERFACE(IFournisseurActionsAssistance, IInterface, "{373B28FD-6C1C-40D1-9FED-C7E4196BC354}")
  virtual String NomImageEntete() = 0;
  virtual TypeActionsQuestions ActionsQuestions() = 0;
  virtual TypeActionsReponses ActionsReponses() = 0;
  virtual TypeActionsServices ActionsServices() = 0;
  virtual TypeActionsFooter ActionsFooter() = 0;
};
