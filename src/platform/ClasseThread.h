// The thread class the code expects of the VCL: a worker created suspended, started by its
// creator, whose run may end with an exception that the thread keeps.
//
// Life. The object outlives its run: `Execute` runs on the new thread; once it
// returns (or raises) the thread runs `FinThread`, marks itself finished, then
// calls `ReveillerProprietaire`, whose default wakes the main thread through the
// hook the application installs (DefinirReveilThreadPrincipal). Destroying the
// object waits for the end of the run; a derived class whose `Execute` uses its
// own members stops the run in its own destructor.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// The wake-up of the main thread that a finished worker gives by default.
void DefinirReveilThreadPrincipal(void (*AReveil)()) noexcept;
void ReveillerThreadPrincipal() noexcept;

class TThread {
 public:
  TThread();
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts the run; once only.
  void Start();
  bool Started() const noexcept { return FThread.joinable() || FFini.load(); }
  // Asks the run to end (Execute looks at Terminated()).
  void Terminate() noexcept { FTermine.store(true); }
  bool Terminated() const noexcept { return FTermine.load(); }
  bool Finished() const noexcept { return FFini.load(); }
  // Waits for the end of the run (nothing when never started).
  void WaitFor();

  // The exception that ended the run, nil while running or when none; the
  // thread keeps it unless AReprendre.
  std::exception_ptr ExceptionFinale(bool AReprendre);

  // Called on the worker once the run has ended and the finished flag is set.
  virtual void ReveillerProprietaire();

 protected:
  virtual void Execute() = 0;
  // Called on the worker after Execute, before the finished flag.
  virtual void FinThread() {}

  // Changes state under the thread's lock and wakes AttendreQue.
  void ModifierEtat(const std::function<void()>& AModification);
  // Waits until APredicat holds (true) or the run has ended first (false).
  bool AttendreQue(const std::function<bool()>& APredicat);

 private:
  void Executer();

  std::thread FThread;
  std::atomic<bool> FTermine{false};
  std::atomic<bool> FFini{false};
  std::mutex FVerrou;
  std::condition_variable FCondition;
  std::exception_ptr FException;
};
