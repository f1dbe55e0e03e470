// The system log: datagrams in the traditional syslog form sent to the local
// log socket (/dev/log, read by journald or a syslog daemon):
//   "<priority>Mmm dd hh:mm:ss identifier[pid]: message"
// The socket's path can be moved (tests point it at their own socket).
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* CCheminJournalSysteme = "/dev/log";

// Facilities and levels of the syslog protocol.
inline constexpr int CFaciliteUtilisateur = 1 << 3;  // LOG_USER
inline constexpr int CFaciliteSecurite = 4 << 3;     // LOG_AUTH
inline constexpr int CNiveauErreur = 3;              // LOG_ERR
inline constexpr int CNiveauAvertissement = 4;       // LOG_WARNING
inline constexpr int CNiveauNotice = 5;              // LOG_NOTICE
inline constexpr int CNiveauInformation = 6;         // LOG_INFO
inline constexpr int CNiveauDebogage = 7;            // LOG_DEBUG

// The path used by clients created from now on; empty restores the default.
void DefinirCheminJournalSysteme(std::string AChemin);
std::string CheminJournalSysteme();

class TClientJournalSysteme {
 public:
  TClientJournalSysteme() = default;
  ~TClientJournalSysteme();
  TClientJournalSysteme(const TClientJournalSysteme&) = delete;
  TClientJournalSysteme& operator=(const TClientJournalSysteme&) = delete;

  // Connects to the log socket; false (errno set) when it cannot.
  bool Ouvrir();
  bool EstOuvert() const noexcept { return FSocket >= 0; }
  void Fermer() noexcept;
  // Sends one entry; whitespace in the identifier becomes "_". False when not sent.
  bool Envoyer(int APriorite, std::string_view AIdentifiant, std::string_view AMessage);

 private:
  int FSocket = -1;
};
