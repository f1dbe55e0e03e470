// Compiled by CTest with one CAS_* macro: each refused case must not compile.
#include "base/Exceptions.h"
#include "base/Format.h"

String Essai() {
  const String LTexte = u"texte";
#if defined(CAS_TypeIncompatible)
  return Format(u"%d", LTexte);
#elif defined(CAS_ArgumentManquant)
  return Format(u"%s et %s", LTexte);
#elif defined(CAS_Accolades)
  return Format(u"%s", {LTexte});
#elif defined(CAS_AccoladesException)
  throw EConvertError(u"'%s' n'est pas un nombre", {LTexte});
#elif defined(CAS_Exception)
  throw EConvertError(u"'%s' n'est pas %d", LTexte, LTexte);
#elif defined(CAS_TypeInconnu)
  return Format(u"%k", 1);
#elif defined(CAS_EtoileNonEntiere)
  return Format(u"[%*d]", 1.5, 2);
#elif defined(CAS_IndexHorsListe)
  return Format(u"%1:s", LTexte);
#else
  if (LTexte.empty()) throw EConvertError(u"'%s' n'est pas %s", LTexte, u"un nombre");
#if !defined(ORVIK_FORMAT_STRICT)
  // Without the strict option a literal with a braced list formats at run time.
  if (LTexte.size() > 9) return Format(u"%s", {LTexte});
#endif
  // A run-time pattern (a resource string) keeps its braced list.
  return Format(u"%0:.8x %1:s %s %*d %.2f", int(0xC0000005u), LTexte, u'c', 4, 7, 1.5) + Format(u"100%%") +
         Format(LTexte, {LTexte});
#endif
}
