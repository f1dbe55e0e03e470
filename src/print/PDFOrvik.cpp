/*
 * Draws a document into memory through Qt's PDF writer, passes the bytes through libqpdf and
 * delivers them to the caller's stream, to a file or to FContenu. One document runs from
 * DebutDocument, which the first page calls itself if needed, through its pages to FinDocument or
 * AbandonnerDocument. The painter draws on the writer, the writer fills the buffer and the buffer
 * fills FBrut, so they are taken down in that order. FEnCours tells whether a document is begun,
 * and a missing FPeintre tells that its first page is still to come.
 */
#include "PDFOrvik.h"

#include <qpdf/qpdf-c.h>

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>
#include <string>

#include "base/BibliothequeDifferee.h"
#include "base/ChaineUtf8.h"
#include "base/Codage.h"
#include "base/Flux.h"
#include "base/NomFichierSaisi.h"
#include "base/SortieDePortee.h"
#include "drawing/PontQt.h"
#include "print/PageImpression.h"

namespace {

// libqpdf's C interface, loaded at the first PDF rewritten (base/BibliothequeDifferee.h).
// clang-format off
#define ORVIK_FONCTIONS_QPDF(X) \
  X(qpdf_cleanup) \
  X(qpdf_get_buffer) \
  X(qpdf_get_buffer_length) \
  X(qpdf_get_error) \
  X(qpdf_get_error_full_text) \
  X(qpdf_get_object_by_id) \
  X(qpdf_get_trailer) \
  X(qpdf_has_error) \
  X(qpdf_init) \
  X(qpdf_init_write_memory) \
  X(qpdf_oh_append_item) \
  X(qpdf_oh_get_dict) \
  X(qpdf_oh_get_int_value_as_int) \
  X(qpdf_oh_get_key) \
  X(qpdf_oh_get_stream_data) \
  X(qpdf_oh_insert_item) \
  X(qpdf_oh_is_array) \
  X(qpdf_oh_is_null) \
  X(qpdf_oh_is_stream) \
  X(qpdf_oh_new_array) \
  X(qpdf_oh_new_name) \
  X(qpdf_oh_new_null) \
  X(qpdf_oh_release_all) \
  X(qpdf_oh_replace_stream_data) \
  X(qpdf_read_memory) \
  X(qpdf_set_compress_streams) \
  X(qpdf_set_decode_level) \
  X(qpdf_set_info_key) \
  X(qpdf_set_r6_encryption_parameters2) \
  X(qpdf_set_suppress_warnings) \
  X(qpdf_silence_errors) \
  X(qpdf_write)
// clang-format on
ORVIK_TABLE_DIFFEREE(TApiQpdf, ApiQpdf, ORVIK_SONAME, ORVIK_FONCTIONS_QPDF)

QPageSize TaillePageQt(TSize ACentiemesMm) {
  // Hundredths of a millimetre become millimetres: 21000 by 29700 gives 210 by 297. ExactMatch
  // keeps the size asked instead of snapping to a standard one close to it.
  return QPageSize(QSizeF(ACentiemesMm.cx / 100.0, ACentiemesMm.cy / 100.0), QPageSize::Millimeter, QString(),
                   QPageSize::ExactMatch);
}

// The folder part kept, the name's part kept as typed but for control characters (NomFichierSaisi).
String NomFichierSur(const String& ANom) {
  // Cuts after the last slash, so "a/b/c.pdf" keeps "a/b/" as it is and only "c.pdf" goes through
  // NomFichierSaisi.
  const size_t LSeparateur = ANom.rfind(u'/');
  if (LSeparateur == String::npos) return NomFichierSaisi(ANom);
  return ANom.substr(0, LSeparateur + 1) + NomFichierSaisi(StringView(ANom).substr(LSeparateur + 1));
}

// A libqpdf session (its C interface), cleaned up at the end.
struct TFinQpdf {
  void operator()(_qpdf_data* q) const noexcept { ApiQpdf().qpdf_cleanup(&q); }
};
using TQpdf = std::unique_ptr<_qpdf_data, TFinQpdf>;

// The error of the last call, when there is one.
void VerifierQpdf(qpdf_data q) {
  // Libqpdf's C functions record an error in the session instead of throwing, so this must follow
  // the calls whose failure matters.
  if (!ApiQpdf().qpdf_has_error(q)) return;
  qpdf_error e = ApiQpdf().qpdf_get_error(q);
  throw EExceptionPdf(ChargerRessource(SProductionPdfImpossible),
                      {Utf8VersChaine(ApiQpdf().qpdf_get_error_full_text(q, e))});
}

// A filter (or parameters) entry with one more value in front: a name, an
// array or nothing before.
qpdf_oh AvecEnTete(qpdf_data q, qpdf_oh AExistant, qpdf_oh AEnTete) {
  // Filters are undone in array order, so the last encoding applied must come first: /FlateDecode
  // becomes [/ASCIIHexDecode /FlateDecode]. An existing array is changed in place; with nothing
  // before, the new value stands alone.
  if (ApiQpdf().qpdf_oh_is_null(q, AExistant)) return AEnTete;
  if (ApiQpdf().qpdf_oh_is_array(q, AExistant)) {
    ApiQpdf().qpdf_oh_insert_item(q, AExistant, 0, AEnTete);
    return AExistant;
  }
  const qpdf_oh LTableau = ApiQpdf().qpdf_oh_new_array(q);
  ApiQpdf().qpdf_oh_append_item(q, LTableau, AEnTete);
  ApiQpdf().qpdf_oh_append_item(q, LTableau, AExistant);
  return LTableau;
}

// Every stream's bytes (as they are, filtered) encoded once more in hexadecimal.
void EncoderFluxEnHexadecimal(qpdf_data q) {
  static constexpr char CHexa[] = "0123456789ABCDEF";
  // The trailer's /Size is one more than the highest object number, so the loop below runs from 1
  // to /Size - 1.
  const int LTaille =
      ApiQpdf().qpdf_oh_get_int_value_as_int(q, ApiQpdf().qpdf_oh_get_key(q, ApiQpdf().qpdf_get_trailer(q), "/Size"));
  for (int LId = 1; LId < LTaille; ++LId) {
    const qpdf_oh LObjet = ApiQpdf().qpdf_get_object_by_id(q, LId, 0);
    if (!ApiQpdf().qpdf_oh_is_stream(q, LObjet)) continue;
    QPDF_BOOL LFiltre = QPDF_FALSE;
    unsigned char* LBrut = nullptr;
    size_t LLongueur = 0;
    // With qpdf_dl_none the bytes come out still compressed, matching the /Filter entry that is
    // kept behind the new one. The buffer is allocated with malloc and belongs to the caller,
    // hence std::free.
    ApiQpdf().qpdf_oh_get_stream_data(q, LObjet, qpdf_dl_none, &LFiltre, &LBrut, &LLongueur);
    VerifierQpdf(q);
    const std::unique_ptr<unsigned char, decltype(&std::free)> LLiberer(LBrut, &std::free);
    std::string LHexa;
    // Two digits a byte plus the end mark: bytes 4F 0A become "4F0A>".
    LHexa.reserve(LLongueur * 2 + 1);
    for (size_t i = 0; i < LLongueur; ++i) {
      LHexa.push_back(CHexa[LBrut[i] >> 4]);
      LHexa.push_back(CHexa[LBrut[i] & 15]);
    }
    // ">" is the end-of-data mark of ASCIIHexDecode.
    LHexa.push_back('>');
    const qpdf_oh LDictionnaire = ApiQpdf().qpdf_oh_get_dict(q, LObjet);
    qpdf_oh LParametres = ApiQpdf().qpdf_oh_get_key(q, LDictionnaire, "/DecodeParms");
    // Parameters pair with filters by position. The hexadecimal filter takes none, so a null goes
    // in front to keep the existing parameters facing their own filter; without any parameters the
    // entry stays null.
    if (!ApiQpdf().qpdf_oh_is_null(q, LParametres))
      LParametres = AvecEnTete(q, LParametres, ApiQpdf().qpdf_oh_new_null(q));
    const qpdf_oh LFiltres = AvecEnTete(q, ApiQpdf().qpdf_oh_get_key(q, LDictionnaire, "/Filter"),
                                        ApiQpdf().qpdf_oh_new_name(q, "/ASCIIHexDecode"));
    ApiQpdf().qpdf_oh_replace_stream_data(q, LObjet, reinterpret_cast<const unsigned char*>(LHexa.data()), LHexa.size(),
                                          LFiltres, LParametres);
    VerifierQpdf(q);
    // Frees the object handles taken for this stream, which would otherwise pile up over a long
    // document. No handle may be kept from one turn to the next.
    ApiQpdf().qpdf_oh_release_all(q);
  }
}
}  // namespace

TPDFOrvik::TPDFOrvik() = default;

TPDFOrvik::~TPDFOrvik() {
  // The painter must end while its writer and buffer still exist. The members are declared buffer,
  // writer, painter, so they are destroyed in the opposite order.
  if (FPeintre && FPeintre->isActive()) FPeintre->end();
}

void TPDFOrvik::SetModeFichier(bool AFichier) {
  FModeFichier = AFichier;
  if (!AFichier) Filename.clear();
}

void TPDFOrvik::SetFlux(TStream* AFlux) {
  // FinDocument looks at the stream before the file mode, so FModeFichier can stay as it is. The
  // stream is forgotten once used and serves a single document.
  Filename.clear();
  FFlux = AFlux;
}

// 1. The file name is made safe: its folder part, then its name's part without control characters.
// 2. Protected: an owner password of 10 characters drawn for this document.
// 3. Qt's writer draws the document in memory; FinDocument rewrites it.
void TPDFOrvik::DebutDocument() {
  if (!Filename.empty()) Filename = NomFichierSur(Filename);
  OwnerPassword.Effacer();
  if (!Modifiable) {
    OwnerPassword =
        TTexteSecret(TCustomCodage::GetRandomString(CLongueurMotDePasseProprietaire, false, {tcNum, tcMaj}, {}));
    if (SurMotDePasseProprietaire) SurMotDePasseProprietaire(OwnerPassword);
  }
  FNombrePages = 0;
  FBrut.clear();
  FPeintre.reset();
  // The buffer writes straight into FBrut, which must not be moved or read until the writer has
  // finished.
  FTampon = std::make_unique<QBuffer>(&FBrut);
  FTampon->open(QIODevice::WriteOnly);
  FEcrivain = std::make_unique<QPdfWriter>(FTampon.get());
  FEcrivain->setCreator(QString::fromUtf16(CProducteur.data(), static_cast<qsizetype>(CProducteur.size())));
  FEcrivain->setTitle(ChaineVersQString(Titre));
  // Without margins the writer's width() and height() cover the whole sheet, which the page scales
  // rely on.
  FEcrivain->setPageMargins(QMarginsF(0, 0, 0, 0));
  FEnCours = true;
}

void TPDFOrvik::OuvrirPage(TSize ATailleCentiemesMm, int32_t AResolution) {
  if (!FEnCours) DebutDocument();
  // Size and resolution apply to the page started next, so they are set before begin() or
  // newPage().
  FEcrivain->setResolution(AResolution);
  FEcrivain->setPageSize(TaillePageQt(ATailleCentiemesMm));
  FEcrivain->setPageMargins(QMarginsF(0, 0, 0, 0));
  // begin() opens the first page by itself; calling newPage() there too would leave a blank sheet
  // in front.
  if (!FPeintre) {
    FPeintre = std::make_unique<QPainter>();
    if (!FPeintre->begin(FEcrivain.get())) throw EExceptionPdf(ChargerRessource(SEcriturePdfImpossible), {Filename});
  } else {
    FEcrivain->newPage();
  }
}

QPainter& TPDFOrvik::CommencerPage(TSize APixels, TSize ATailleCentiemesMm, int32_t AResolution) {
  OuvrirPage(ATailleCentiemesMm, AResolution);
  // One painter serves all the pages, so the transform and clipping left by the previous page are
  // removed first; scale() would otherwise multiply the old scale. A writer page 4960 wide for a
  // report page of 2480 gives a scale of 2, and an empty dimension gives 1.
  FPeintre->resetTransform();
  FPeintre->setClipping(false);
  FPeintre->scale(APixels.cx > 0 ? double(FEcrivain->width()) / APixels.cx : 1,
                  APixels.cy > 0 ? double(FEcrivain->height()) / APixels.cy : 1);
  ++FNombrePages;
  return *FPeintre;
}

void TPDFOrvik::AjouterPage(TPageImpression& APage, TSize ATailleCentiemesMm, int32_t AResolution) {
  // The page must still hold its recording: for one switched by PeindreSur, Rejouer draws nothing
  // and the new sheet would stay blank.
  OuvrirPage(ATailleCentiemesMm, AResolution);
  const TSize LPixels = APage.TaillePixels();
  const double LEchelleX = LPixels.cx > 0 ? double(FEcrivain->width()) / LPixels.cx : 1;
  const double LEchelleY = LPixels.cy > 0 ? double(FEcrivain->height()) / LPixels.cy : 1;
  APage.Rejouer(*FPeintre, LEchelleX, LEchelleY);
  ++FNombrePages;
}

// The document information, the hexadecimal encoding and the protection, by
// libqpdf (through its C interface).
QByteArray TPDFOrvik::Reecrire(const QByteArray& APdf) const {
  // A library that could not be loaded is reported here, before any of its functions is called.
  if (!ApiQpdf().Erreur.empty())
    throw EExceptionPdf(ChargerRessource(SProductionPdfImpossible), {Utf8VersChaine(ApiQpdf().Erreur)});
  const TQpdf LSession(ApiQpdf().qpdf_init());
  qpdf_data q = LSession.get();
  ApiQpdf().qpdf_silence_errors(q);
  ApiQpdf().qpdf_set_suppress_warnings(q, QPDF_TRUE);
  // The result is a set of bits: warnings alone let the work go on. The session reads from APdf's
  // bytes without copying them, so they must outlive it.
  if (ApiQpdf().qpdf_read_memory(q, "document", APdf.constData(), static_cast<unsigned long long>(APdf.size()),
                                 nullptr) &
      QPDF_ERRORS)
    VerifierQpdf(q);
  const std::string LProducteur = ChaineVersUtf8(CProducteur);
  ApiQpdf().qpdf_set_info_key(q, "/Producer", LProducteur.c_str());
  ApiQpdf().qpdf_set_info_key(q, "/Author", LProducteur.c_str());
  if (EncodageHexadecimal) EncoderFluxEnHexadecimal(q);
  ApiQpdf().qpdf_init_write_memory(q);
  VerifierQpdf(q);
  if (EncodageHexadecimal) {
    // The writer would otherwise decode the streams and compress them again, undoing the
    // hexadecimal encoding just applied. These settings need the writer made by
    // qpdf_init_write_memory.
    ApiQpdf().qpdf_set_decode_level(q, qpdf_dl_none);
    ApiQpdf().qpdf_set_compress_streams(q, QPDF_FALSE);
  }
  if (!Modifiable) {
    const TOctetsSecrets LUtilisateur = UserPassword.Utf8();
    const TOctetsSecrets LProprietaire = OwnerPassword.Utf8();
    // The C interface wants null-terminated strings, so the passwords are copied; LEffacer,
    // declared after the copies, wipes them before they are freed, even on an exception.
    std::string LMotUtilisateur(reinterpret_cast<const char*>(LUtilisateur.data()), LUtilisateur.size());
    std::string LMotProprietaire(reinterpret_cast<const char*>(LProprietaire.data()), LProprietaire.size());
    const auto LEffacer = SurSortie([&] {
      EffacerMemoire(LMotUtilisateur.data(), LMotUtilisateur.size());
      EffacerMemoire(LMotProprietaire.data(), LMotProprietaire.size());
    });
    // accessibility only; printing as asked; no copy, assembly, notes, forms or changes
    ApiQpdf().qpdf_set_r6_encryption_parameters2(q, LMotUtilisateur.c_str(), LMotProprietaire.c_str(), QPDF_TRUE,
                                                 QPDF_FALSE, QPDF_FALSE, QPDF_FALSE, QPDF_FALSE, QPDF_FALSE,
                                                 Imprimable ? qpdf_r3p_full : qpdf_r3p_none, QPDF_TRUE);
  }
  if (ApiQpdf().qpdf_write(q) & QPDF_ERRORS) VerifierQpdf(q);
  // The buffer belongs to the session, so its bytes are copied before LSession is cleaned up on
  // return.
  return QByteArray(reinterpret_cast<const char*>(ApiQpdf().qpdf_get_buffer(q)),
                    static_cast<qsizetype>(ApiQpdf().qpdf_get_buffer_length(q)));
}

void TPDFOrvik::AbandonnerDocument() noexcept {
  // Lowered first, so that a later FinDocument does nothing. FContenu is not touched and keeps the
  // last document completed.
  FEnCours = false;
  FFlux = nullptr;
  OwnerPassword.Effacer();
  SansLever("TPDFOrvik::AbandonnerDocument", [&] {
    if (FPeintre && FPeintre->isActive()) FPeintre->end();
    FPeintre.reset();
    FEcrivain.reset();
    FTampon.reset();
    FBrut.clear();
  });
}

// Ends Qt's document, rewrites it, then writes it into the stream, the file or memory.
void TPDFOrvik::FinDocument() {
  if (!FEnCours) return;
  // Lowered before the work that may fail: after an exception the document is over and a second
  // call does nothing.
  FEnCours = false;
  // Ending the painter makes Qt write the end of the PDF, so FBrut is complete only after this.
  if (FPeintre && FPeintre->isActive()) FPeintre->end();
  FPeintre.reset();
  FEcrivain.reset();
  if (FTampon) FTampon->close();
  FTampon.reset();
  QByteArray LBrut = std::move(FBrut);
  FBrut = QByteArray();
  TStream* LFlux = std::exchange(FFlux, nullptr);
  // The owner password is wiped on every way out from here, including an exception from Reecrire,
  // which still needs it.
  const auto LOublier = SurSortie([&] { OwnerPassword.Effacer(); });
  if (LBrut.isEmpty()) return;  // no page was drawn
  // Rewriting comes before the target is opened, so a failure here leaves an existing file
  // untouched. The bytes stay in FContenu whatever the target.
  FContenu = Reecrire(LBrut);
  if (LFlux != nullptr) {
    LFlux->WriteBuffer(FContenu.constData(), FContenu.size());
  } else if (FModeFichier) {
    // Only file errors are turned into EExceptionPdf with the name; those of the caller's stream
    // pass through unchanged.
    try {
      TFileStream LFichier(Filename, fmCreate);
      LFichier.WriteBuffer(FContenu.constData(), FContenu.size());
    } catch (const Exception&) {
      throw EExceptionPdf(ChargerRessource(SEcriturePdfImpossible), {Filename});
    }
  }
}
