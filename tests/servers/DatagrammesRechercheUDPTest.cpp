// The UDP search datagrams: the request's bytes, and answers checked by the
// tag, the length and a CRC computed by python's zlib from the product's values.
#include <gtest/gtest.h>

#include "../system/OutilsTestCrypto.h"
#include "base/ConstantesProtocole.h"
#include "base/Hexa.h"
#include "servers/DatagrammesRechercheUDP.h"

using namespace outils_test_crypto;

namespace {

// An answer made by python: tag, CRC-32 from the start value xor the constant (little-endian), payload.
TBytes ReponseParPython(const std::string& APayloadHexa, const std::string& AEtiquette = "564F72766B54736C") {
  // The payload and the tag go in as hex arguments and the answer comes back as hex, so no raw
  // byte passes through the shell or the text output.
  std::string LScript =
      "import sys,zlib,struct; p=bytes.fromhex(sys.argv[1]); "
      "c=zlib.crc32(p," +
      std::to_string(ConstantesProtocole::CDepartCrcReponseUDP) + ")^" +
      std::to_string(ConstantesProtocole::CConstanteIntegriteReponseUDP) +
      "; sys.stdout.write((bytes.fromhex(sys.argv[2])+struct.pack('<I',c)+p).hex())";
  // The quotes keep an empty payload as argument 1; without them the tag would slide into its
  // place.
  std::string h = ExecuterOk("/usr/bin/python3 -c \"" + LScript + "\" '" + APayloadHexa + "' " + AEtiquette);
  TBytes r;
  // Two digits make a byte, and the bound i + 1 < size leaves out a lone last character.
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    r.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return r;
}

TEST(DatagrammesRechercheUDP, Demande) {
  TBytes d = DemandeRechercheServeurUDP(u"Console d'administration du relais 2024.0.1.2");
  const std::string LAttendu = "VOrvkTslDemande présence serveur depuis Console d'administration du relais 2024.0.1.2";
  EXPECT_EQ(std::string(d.begin(), d.end()), LAttendu);
  EXPECT_EQ(d[0], 0x56);
  EXPECT_EQ(d[7], 0x6C);
}

TEST(DatagrammesRechercheUDP, Reponses) {
  const std::string LPayload = "3c486f7374536572766575722f3e";  // "<HostServeur/>"
  TBytes LBonne = ReponseParPython(LPayload);
  // The header is 8 tag bytes and 4 CRC bytes; the 28 hex digits of payload make 14 bytes, so 26
  // in all.
  ASSERT_EQ(LBonne.size(), 12u + LPayload.size() / 2);
  TBytes LAttendu = LBonne.substr(12);
  struct TCas {
    const char* Nom;
    TBytes Datagramme;
    bool Accepte;
  };
  TBytes LMauvaisCrc = LBonne;
  // Index 9 lies in the CRC (bytes 8 to 11), so the tag and the payload stay intact.
  LMauvaisCrc[9] ^= 1;
  TBytes LMauvaiseCharge = LBonne;
  LMauvaiseCharge.back() ^= 0x20;
  for (const TCas& c : {
           // Each refusal has its own cause: "douze octets" carries a correct CRC over nothing and
           // fails on length alone, and "etiquette" has a correct CRC but a tag whose last byte
           // differs. The shortest answer accepted is 13 bytes.
           TCas{"bonne", LBonne, true},
           TCas{"un octet de charge", ReponseParPython("41"), true},
           TCas{"douze octets", ReponseParPython(""), false},
           TCas{"etiquette", ReponseParPython(LPayload, "564F72766B54736D"), false},
           TCas{"controle", LMauvaisCrc, false},
           TCas{"charge changee", LMauvaiseCharge, false},
           TCas{"vide", TBytes{}, false},
           TCas{"entete seule", LBonne.substr(0, 12), false},
       }) {
    // An empty result is the only sign of refusal, which works because an accepted payload has at
    // least one byte.
    TBytes r = DeballerReponseServeurUDP(c.Datagramme);
    if (c.Accepte)
      EXPECT_EQ(r, c.Datagramme.substr(12)) << c.Nom;
    else
      EXPECT_TRUE(r.empty()) << c.Nom;
  }
  EXPECT_EQ(DeballerReponseServeurUDP(LBonne), LAttendu);
}

}  // namespace
