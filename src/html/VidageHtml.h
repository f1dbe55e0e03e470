// Texts of a parsed document for the developer tools and the tests: one debug
// line per node, and a compact one-line form of the tree.
#pragma once

#include "base/Chaine.h"

class THtmlContent;
class THtmlDocument;

// True when the tree is whole: every node of the tree is in the flat list once
// and the other way round, each knows its parent and its document, nesting
// stays within the parser's bound, and (after a parse) every node is closed.
bool ArbreHtmlCoherent(THtmlDocument& ADocument);
// One line per node in tree order, indented by two spaces per level:
// "<tag>" + DebugLine + " {" + InfosToString + "}" (the braces only when there are infos).
String VidageDebugHtml(THtmlDocument& ADocument);
// The tree on one line: a text node is its clear text in double quotes, any
// other node its tag, followed by its children in parentheses when it has
// some; an option or select shows its own text as tag"text"; siblings are
// separated by one space. "<p>a<b>c</b></p>" gives p("a" b("c")).
String ArbreHtmlCompact(THtmlContent& ARacine);
