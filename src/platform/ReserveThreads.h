// The process's one bounded pool of workers (our thread class), for work that
// blocks outside our control, such as resolving a host name: a posted job runs
// on one of at most N workers, in the order of posting; workers start when jobs
// wait and none is free. Stopping refuses new jobs, lets the queued and running
// ones end, and joins every worker; the common pool stops at the end of the
// program. Nothing here is detached.
//
//   TReserveThreads::Commune().Poster([LBoite, LHote] { LBoite->Deposer(Resoudre(LHote)); });
//
// A job reports its own failures (to whoever waits for its result): one that
// raises ends the program.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TReserveThreads {
 public:
  explicit TReserveThreads(size_t AMaxTravailleurs);
  ~TReserveThreads();
  TReserveThreads(const TReserveThreads&) = delete;
  TReserveThreads& operator=(const TReserveThreads&) = delete;

  // Any thread. False once the pool is stopped: the job is not run.
  bool Poster(std::function<void()> ATravail);
  // Refuses new jobs, waits for the queued and running ones and joins the
  // workers. Not from one of the pool's own jobs.
  void Arreter() noexcept;

  size_t NombreTravailleurs() const;
  // The pool of the process (4 workers), stopped at the end of the program.
  static TReserveThreads& Commune();

 private:
  class TTravailleur;
  void Servir();

  const size_t FMax;
  mutable std::mutex FVerrou;
  std::condition_variable FCondition;
  std::deque<std::function<void()>> FFile;
  std::vector<std::unique_ptr<TTravailleur>> FTravailleurs;
  size_t FLibres = 0;  // workers waiting for a job
  bool FArrete = false;
};
