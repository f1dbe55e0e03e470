#include "ClasseThread.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Thread.h"

namespace {
std::atomic<void (*)()> GReveilThreadPrincipal{nullptr};
}

void DefinirReveilThreadPrincipal(void (*AReveil)()) noexcept { GReveilThreadPrincipal.store(AReveil); }

void ReveillerThreadPrincipal() noexcept {
  if (auto f = GReveilThreadPrincipal.load()) f();
}

TThread::TThread() = default;

TThread::~TThread() {
  // The object belongs to whoever started the thread: the thread itself can
  // neither join nor outlive it. A fault of the program's wiring (a pool
  // stopped by one of its own jobs): stop here, naming the thread.
  if (FThread.joinable() && FThread.get_id() == std::this_thread::get_id()) {
    std::fprintf(stderr, "Erreur interne : le thread %u détruit son propre objet de thread (qui l'attendrait).\n",
                 IdThreadCourant());
    std::fflush(stderr);
    std::abort();
  }
  WaitFor();
}

void TThread::Start() {
  if (Started()) return;
  FThread = std::thread([this] { Executer(); });
}

void TThread::WaitFor() {
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

void TThread::Executer() {
  std::exception_ptr LException;
  try {
    Execute();
  } catch (...) {
    // Kept for the creator, who raises or reports it.
    LException = std::current_exception();
  }
  try {
    FinThread();
  } catch (...) {
    if (!LException) LException = std::current_exception();
  }
  {
    std::lock_guard<std::mutex> l(FVerrou);
    FException = LException;
    FFini.store(true);
  }
  FCondition.notify_all();
  ReveillerProprietaire();
}

std::exception_ptr TThread::ExceptionFinale(bool AReprendre) {
  std::lock_guard<std::mutex> l(FVerrou);
  if (!FFini.load()) return nullptr;
  return AReprendre ? std::exchange(FException, nullptr) : FException;
}

void TThread::ReveillerProprietaire() { ReveillerThreadPrincipal(); }

void TThread::ModifierEtat(const std::function<void()>& AModification) {
  {
    std::lock_guard<std::mutex> l(FVerrou);
    AModification();
  }
  FCondition.notify_all();
}

bool TThread::AttendreQue(const std::function<bool()>& APredicat) {
  std::unique_lock<std::mutex> l(FVerrou);
  FCondition.wait(l, [&] { return APredicat() || FFini.load(); });
  return APredicat();
}
