// Watches the main thread's event dispatcher block: Qt says so (aboutToBlock) just before the
// loop waits for the next event. A worker thread that must act while the loop really waits (wake
// it, terminate it) waits for that instead of sleeping and hoping the loop got there.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>

class TGuetteurBlocages {
 public:
  // On the main thread, once its QCoreApplication exists.
  TGuetteurBlocages() {
    connexion_ =
        QObject::connect(QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()),
                         &QAbstractEventDispatcher::aboutToBlock,
                         [this] {  // without a context object: called on the blocking thread itself
                           {
                             std::lock_guard<std::mutex> l(m_);
                             ++blocages_;
                           }
                           cv_.notify_all();
                         });
  }
  ~TGuetteurBlocages() { QObject::disconnect(connexion_); }
  TGuetteurBlocages(const TGuetteurBlocages &) = delete;
  TGuetteurBlocages &operator=(const TGuetteurBlocages &) = delete;

  // Any thread: waits until the loop has blocked more than ADeja times in all, or AAbandon holds
  // (checked whenever Abandonner is called). False after a generous real bound, so that a loop
  // that never blocks fails the test instead of hanging it.
  template <class P>
  bool AttendreBlocage(int ADeja, P AAbandon) {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, std::chrono::seconds(30), [&] {
      return blocages_ > ADeja || AAbandon();
    }) && blocages_ > ADeja;
  }
  bool AttendreBlocage(int ADeja = 0) {
    return AttendreBlocage(ADeja, [] { return false; });
  }
  // Wakes the waiters so they look at their abandon condition again.
  void Abandonner() {
    { std::lock_guard<std::mutex> l(m_); }
    cv_.notify_all();
  }
  int Blocages() {
    std::lock_guard<std::mutex> l(m_);
    return blocages_;
  }

 private:
  QMetaObject::Connection connexion_;
  std::mutex m_;
  std::condition_variable cv_;
  int blocages_ = 0;
};
