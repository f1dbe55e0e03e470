// The masking of secrets in texts for people and files: what is masked (quoted and unquoted values,
// JSON members, URL user information, bearer and basic credentials, cookies), what is not, and a
// masked text masked again staying as it is.
#include <gtest/gtest.h>

#include <span>

#include "base/MasquageSecrets.h"

namespace {

struct TypeCasMasquage {
  const char* Nom;
  const char16_t* Texte;
  const char16_t* Attendu;
};

const TypeCasMasquage CCasMasques[] = {
    {"membre JSON", u"{\"password\":\"x\"}", u"{\"password\":\"***\"}"},
    {"membre JSON espacé, guillemet échappé", u"{ \"token\" : \"a\\\"b\", \"n\": 1 }",
     u"{ \"token\" : \"***\", \"n\": 1 }"},
    {"membre JSON numérique", u"{\"api_key\": 12345}", u"{\"api_key\": ***}"},
    {"valeur entre guillemets", u"password=\"x y\" suite", u"password=\"***\" suite"},
    {"valeur entre apostrophes", u"'pwd': 'abc'", u"'pwd': '***'"},
    {"guillemet jamais fermé", u"secret=\"abc def", u"secret=\"***"},
    {"api_key", u"GET /v1?api_key=AbC123&page=2", u"GET /v1?api_key=***&page=2"},
    {"api-key en en-tête", u"X-Api-Key: 0f0f0f", u"X-Api-Key: ***"},
    {"mot_de_passe", u"mot_de_passe=Hx81", u"mot_de_passe=***"},
    {"mot de passe", u"Connexion refusée (mot de passe=Hx81!z)", u"Connexion refusée (mot de passe=***)"},
    {"pass", u"user=alice&pass=s3cr3t", u"user=alice&pass=***"},
    {"pass en début", u"pass: s3cr3t", u"pass: ***"},
    {"jeton d'accès", u"access_token=eyJ.abc&expires_in=3600", u"access_token=***&expires_in=3600"},
    {"utilisateur d'une URL", u"https://user:x@host/", u"https://user:***@host/"},
    {"URL et arobase dans le mot de passe", u"GET http://u:p@ss@hote:8080/a?b=1 HTTP/1.1",
     u"GET http://u:***@hote:8080/a?b=1 HTTP/1.1"},
    {"en-tête Authorization Bearer", u"Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.e30.sig",
     u"Authorization: Bearer ***"},
    {"en-tête Authorization Basic", u"authorization: Basic dXNlcjpwYXNz\r\nAccept: */*",
     u"authorization: Basic ***\r\nAccept: */*"},
    {"en-tête Proxy-Authorization", u"Proxy-Authorization: Digest username=\"a\", response=\"b\"",
     u"Proxy-Authorization: Digest ***"},
    {"autorisation en paramètre", u"authorization=Bearer abc;x=1", u"authorization=Bearer ***;x=1"},
    {"Bearer seul", u"refusé pour bearer eyJ0eXAi.x.y (expiré)", u"refusé pour bearer *** (expiré)"},
    {"en-tête Cookie", u"Cookie: sid=42; theme=sombre", u"Cookie: ***"},
    {"en-tête Set-Cookie", u"Set-Cookie: sid=42; Path=/; HttpOnly\nSuite", u"Set-Cookie: ***\nSuite"},
    {"cookie en paramètre", u"cookie=abc;x=1", u"cookie=***;x=1"},
    {"jeton en capitales", u"TOKEN = abc", u"TOKEN = ***"},
    {"session", u"session: 7f3a", u"session: ***"},
};

const TypeCasMasquage CCasIntacts[] = {
    {"rien à cacher", u"rien à cacher", u""},
    {"nom sans valeur", u"Jeton:", u""},
    {"nom suivi d'un blanc puis de rien", u"password = ", u""},
    {"phrase", u"la session 12 est close", u""},
    {"mot qui commence comme un nom", u"passage=3 tokenizer=1 sessions: 4 secretariat: B", u""},
    {"pass dans un mot", u"compass=nord pwdx=1", u""},
    {"mot de passe sans valeur", u"mot de passe oublié ?", u""},
    {"URL sans utilisateur", u"https://hote/chemin?x=1#y", u""},
    {"URL avec utilisateur seul", u"https://user@hote/", u""},
    {"adresse de courrier", u"mailto:a@b.fr", u""},
    {"Bearer sans jeton", u"Bearer", u""},
    {"valeur vide entre guillemets", u"{\"password\":\"\"}", u""},
    {"texte vide", u"", u""},
};

TEST(MasquageSecrets, ValeursMasquees) {
  for (const TypeCasMasquage& c : CCasMasques) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(ChaineVersUtf8(MasquerSecrets(c.Texte)), ChaineVersUtf8(c.Attendu));
  }
}

TEST(MasquageSecrets, TextesLaissesIntacts) {
  for (const TypeCasMasquage& c : CCasIntacts) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(ChaineVersUtf8(MasquerSecrets(c.Texte)), ChaineVersUtf8(c.Texte));
  }
}

TEST(MasquageSecrets, MasquerDeuxFoisNeChangeRien) {
  for (const std::span<const TypeCasMasquage> LCas :
       {std::span<const TypeCasMasquage>(CCasMasques), std::span<const TypeCasMasquage>(CCasIntacts)})
    for (const TypeCasMasquage& c : LCas) {
      SCOPED_TRACE(c.Nom);
      const String LUneFois = MasquerSecrets(c.Texte);
      EXPECT_EQ(ChaineVersUtf8(MasquerSecrets(LUneFois)), ChaineVersUtf8(LUneFois));
    }
}

}  // namespace
