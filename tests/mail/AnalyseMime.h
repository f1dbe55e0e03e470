// What python's email package (default policy) reads in a message: the
// oracle of the mail tests (analyse_mime.py beside this file).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "Oracle.h"
#include "base/Chaine.h"

namespace {

struct TAnalyse {
  std::vector<std::string> R, H, P, X, T, D;
  bool SeptBits = false, Crlf = false;
};

// "K <json string>" lines: the JSON strings here hold no escapes we compare on except \" \r \n \t.
inline std::string DeJson(const std::string& s) {
  if (s.empty() || s[0] != '"') return s;
  std::string r;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] != '\\') {
      r += s[i];
      continue;
    }
    const char c = s[++i];
    r += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return r;
}

inline TAnalyse Analyser(const String& AMessage) {
  const std::string LSortie =
      oracle::Executer("/usr/bin/python3 " ORVIK_TEST_DIR "/analyse_mime.py {}", ChaineVersUtf8(AMessage));
  TAnalyse a;
  std::istringstream f(LSortie);
  std::string l;
  while (std::getline(f, l)) {
    const auto p = l.find(' ');
    const std::string k = l.substr(0, p), v = DeJson(l.substr(p + 1));
    if (k == "R") a.R.push_back(v);
    if (k == "H") a.H.push_back(v);
    if (k == "P") a.P.push_back(v);
    if (k == "X") a.X.push_back(v);
    if (k == "T") a.T.push_back(v);
    if (k == "D") a.D.push_back(v);
    if (k == "7BIT") a.SeptBits = v == "true";
    if (k == "CRLF") a.Crlf = v == "true";
  }
  return a;
}

}  // namespace
