// Small helpers shared by the XML forms of the delegation parameter sets.
#pragma once

#include <functional>
#include <vector>

#include "serialization/Xml.h"

// The texts joined with one blank; the pieces of a text split at blanks (empty pieces dropped).
String JoindreParBlancs(const std::vector<String>& ATextes);
std::vector<String> DecouperParBlancs(StringView ATexte);

// The unformatted text of a new document (declaration version "1.0", UTF-8)
// whose root element ARacine was filled by ARemplir.
String DocumentRacineEnChaine(StringView ARacine, const std::function<void(const TNoeudXml&)>& ARemplir);
// The root element of a document read from its text; raises EXmlErreur when the
// text is not well-formed XML.
TNoeudXml RacineDepuisChaine(StringView ATexte);

// The texts of the text nodes that AXPath selects below ANoeud, in document order.
std::vector<String> TextesSelectionnes(const TNoeudXml& ANoeud, StringView AXPath);

// The elements of the user profiles' filters, by TypeProfilUtilisateurCas. The
// last one's spelling is the one every stored configuration uses.
inline constexpr const char16_t* CElementsFiltresProfils[8] = {u"FiltresInconnu",
                                                               u"FiltresProfesseurs",
                                                               u"FiltresEleves",
                                                               u"FiltresParents",
                                                               u"FiltresMaitresDeStage",
                                                               u"FiltresInspecteurs",
                                                               u"FiltresPersonnelsAdministratifs",
                                                               u"FiltresPersonnelsTechinques"};
