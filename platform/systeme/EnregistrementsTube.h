// Messages of a message-mode pipe carried as SOCK_SEQPACKET records. A record is bounded by the
// socket's send buffer (a larger one fails with EMSGSIZE) and a read into a smaller buffer loses
// its rest, while a pipe message may be of any size and is read in pieces of the reader's size,
// each piece but the last answered ERROR_MORE_DATA. So a message travels as one or more records,
// each starting with one flag byte (DrapeauDernier on the message's last record); the reader
// gathers them here. The flag byte also keeps an empty message from being an empty record, which
// a reader could not tell from the peer's close.
//
// Small messages that wait for the socket together leave in one record (DrapeauLot): each
// behind its length, 4 bytes little-endian. A system call per message would otherwise cost both
// ends more than the bytes themselves; the reader hands them out one read at a time, as if each
// had come alone.
#pragma once
#include <sys/types.h>
#include <sys/uio.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Types.h"

namespace tubes {

constexpr uint8_t DrapeauSuite = 0x00;
constexpr uint8_t DrapeauDernier = 0x01;
constexpr uint8_t DrapeauLot = 0x02;
// The longest payload a writer puts in one record (it halves it when the socket refuses).
constexpr size_t TailleMaxEnregistrement = 128 * 1024;
// The messages that may share a record (larger ones gain nothing: their bytes outweigh the call),
// and how many at most (one flag and two pieces each stay within the kernel's iovec limit).
constexpr size_t TailleMaxMessageLot = 4096;
constexpr size_t MaxMessagesLot = 256;
constexpr size_t TailleLongueurLot = 4;

// The reader's room for what the kernel writes: its growth leaves the new bytes unset. A record
// lands there straight from the socket, so zeroing the 128 KiB of a record's room first (and
// faulting in every page of it, on each connection) cost more than the few small messages most
// connections carry.
class TTamponRecu {
 public:
  size_t size() const { return taille_; }
  char *data() { return octets_.get(); }
  // At least ATaille bytes, the ones already there kept.
  void Agrandir(size_t ATaille) {
    if (ATaille <= taille_) return;
    auto nouveau = std::make_unique_for_overwrite<char[]>(ATaille);
    if (taille_ > 0) std::memcpy(nouveau.get(), octets_.get(), taille_);
    octets_ = std::move(nouveau);
    taille_ = ATaille;
  }
  void swap(TTamponRecu &AAutre) noexcept {
    std::swap(octets_, AAutre.octets_);
    std::swap(taille_, AAutre.taille_);
  }

 private:
  std::unique_ptr<char[]> octets_;
  size_t taille_ = 0;
};

// How one read step ended.
struct TPasLecture {
  bool termine = false;  // false: nothing more can be done before the socket has more
  DWORD code = 0;        // 0, ERROR_MORE_DATA or the failure
};

// The reader's side: the part of the current message received beyond what the reader has taken.
class TLecteurMessages {
 public:
  // One step of a read of `taille` bytes into `dst`, `fait` of them already placed. `recevoir`
  // (iovec *, int count, bool &tronque) receives one record and answers its length, 0 at the
  // peer's close, or -errno; `tronque` tells that the record did not fit. `modeMessage` false
  // (byte read mode) never answers ERROR_MORE_DATA.
  template <class Recevoir>
  TPasLecture Lire(char *dst, size_t taille, size_t &fait, bool modeMessage, Recevoir &&recevoir) {
    for (;;) {
      fait += Prendre(dst + fait, taille - fait);
      if (finRecue_ && debut_ == fin_) {
        // The message is complete and read: the next read starts the next message.
        finRecue_ = false;
        debut_ = fin_ = 0;
        return {true, 0};
      }
      if (fait == taille && (taille > 0 || EnAttente() > 0))
        return {true, modeMessage ? ERROR_MORE_DATA : 0};
      // The next message of a record of several is here already.
      if (posLot_ < lot_.size()) {
        if (!MessageSuivantDuLot()) return {true, ERROR_BAD_PIPE};
        continue;
      }
      uint8_t drapeau = 0;
      const size_t place = taille - fait;
      surplus_.Agrandir(TailleMaxEnregistrement + 1);
      iovec iov[3] = {{&drapeau, 1}, {dst + fait, place}, {surplus_.data(), surplus_.size()}};
      bool tronque = false;
      const ssize_t r = recevoir(iov, 3, tronque);
      if (r == -EAGAIN || r == -EWOULDBLOCK) return {!modeMessage && fait > 0, 0};
      if (r < 0) return {true, CodeErreur(static_cast<int>(-r))};
      // A zero-length record is never written: an empty read is the peer's close, and a message
      // it cut is lost as a whole (the reader only ever sees ERROR_BROKEN_PIPE for it).
      if (r == 0) return {true, ERROR_BROKEN_PIPE};
      if (tronque || drapeau > DrapeauLot) return {true, ERROR_BAD_PIPE};
      const size_t charge = static_cast<size_t>(r) - 1;
      const size_t dansLecteur = charge < place ? charge : place;
      if (drapeau == DrapeauLot) {
        // Whole messages only, never inside one already begun.
        if (enCours_ || !RecevoirLot(dst + fait, dansLecteur, charge - dansLecteur))
          return {true, ERROR_BAD_PIPE};
        continue;
      }
      fait += dansLecteur;
      Garder(charge - dansLecteur);
      finRecue_ = drapeau == DrapeauDernier;
      enCours_ = !finRecue_;
    }
  }

  // Bytes of the current message received and not yet read.
  size_t EnAttente() const { return fin_ - debut_; }

  // The Windows code of a socket failure met while reading or writing a pipe.
  static DWORD CodeErreur(int err) {
    switch (err) {
      case EPIPE:
      case ECONNRESET:
      case ECONNABORTED:
        return ERROR_BROKEN_PIPE;
      case ENOTCONN:
        return ERROR_PIPE_NOT_CONNECTED;
      case EBADF:
      case ENOTSOCK:
        return ERROR_INVALID_HANDLE;
      default:
        return ErreurDepuisErrno(err);
    }
  }

 private:
  size_t Prendre(char *dst, size_t n) {
    const size_t k = EnAttente() < n ? EnAttente() : n;
    if (k > 0) {
      std::memcpy(dst, source_ + debut_, k);
      debut_ += k;
      if (debut_ == fin_ && !finRecue_) debut_ = fin_ = 0;
    }
    return k;
  }

  // The part of a record beyond the reader's buffer landed at the start of surplus_. Usually
  // nothing is kept any more (a record is only received once the kept bytes are taken), and
  // surplus_ becomes the kept buffer without a copy.
  void Garder(size_t n) {
    if (EnAttente() == 0) {
      // A record that fit the reader's buffer leaves surplus_ as the room for the next one.
      if (n > 0) reste_.swap(surplus_);
      source_ = reste_.data();
      debut_ = 0;
      fin_ = n;
      return;
    }
    reste_.Agrandir(fin_ + n);
    std::memcpy(reste_.data() + fin_, surplus_.data(), n);
    source_ = reste_.data();
    fin_ += n;
  }

  // A record of several messages: its first ADansLecteur bytes landed in the reader's buffer at
  // APlace, the next ASurplus at the start of surplus_. Kept whole, its messages are then handed
  // out one by one. False when it is damaged.
  bool RecevoirLot(const char *APlace, size_t ADansLecteur, size_t ASurplus) {
    lot_.resize(ADansLecteur + ASurplus);
    if (ADansLecteur > 0) std::memcpy(lot_.data(), APlace, ADansLecteur);
    if (ASurplus > 0) std::memcpy(lot_.data() + ADansLecteur, surplus_.data(), ASurplus);
    posLot_ = 0;
    return !lot_.empty();
  }

  // Makes the batch's next message the current one (kept whole, end received).
  bool MessageSuivantDuLot() {
    const size_t reste = lot_.size() - posLot_;
    if (reste < TailleLongueurLot) return AbandonnerLot();
    const auto *l = reinterpret_cast<const uint8_t *>(lot_.data() + posLot_);
    const size_t n = static_cast<size_t>(l[0]) | static_cast<size_t>(l[1]) << 8 |
                     static_cast<size_t>(l[2]) << 16 | static_cast<size_t>(l[3]) << 24;
    if (n > reste - TailleLongueurLot) return AbandonnerLot();
    source_ = lot_.data() + posLot_ + TailleLongueurLot;
    debut_ = 0;
    fin_ = n;
    finRecue_ = true;
    posLot_ += TailleLongueurLot + n;
    return true;
  }
  bool AbandonnerLot() {
    lot_.clear();
    posLot_ = 0;
    return false;
  }

  // The kept bytes are source_[debut_, fin_): in reste_, or a message of lot_; surplus_ receives
  // the next record.
  TTamponRecu reste_;
  const char *source_ = nullptr;
  size_t debut_ = 0;
  size_t fin_ = 0;
  bool finRecue_ = false;
  bool enCours_ = false;  // a message of several records has begun and not ended
  TTamponRecu surplus_;
  // A record of several messages; posLot_ is the start of the next one not yet handed out.
  std::vector<char> lot_;
  size_t posLot_ = 0;
};

// The writer's side of one message: the records still to send.
class TEcrivainMessage {
 public:
  TEcrivainMessage(const char *octets, size_t taille) : octets_(octets), taille_(taille) {}

  // Sends records until the message is gone or the socket is full. `envoyer` (iovec *, int
  // count) answers the bytes sent (a record goes whole or not at all) or -errno. `tailleMax` is
  // the connection's current record size, halved when the socket finds it too large.
  template <class Envoyer>
  TPasLecture Ecrire(size_t &tailleMax, Envoyer &&envoyer) {
    while (!fini_) {
      const size_t reste = taille_ - fait_;
      const size_t n = reste < tailleMax ? reste : tailleMax;
      uint8_t drapeau = n == reste ? DrapeauDernier : DrapeauSuite;
      iovec iov[2] = {{&drapeau, 1}, {const_cast<char *>(octets_ + fait_), n}};
      const ssize_t r = envoyer(iov, n > 0 ? 2 : 1);
      if (r == -EAGAIN || r == -EWOULDBLOCK) return {false, 0};
      if (r == -EMSGSIZE && tailleMax > 1024) {
        tailleMax /= 2;
        continue;
      }
      if (r < 0) return {true, TLecteurMessages::CodeErreur(static_cast<int>(-r))};
      fait_ += n;
      fini_ = drapeau == DrapeauDernier;
    }
    return {true, 0};
  }

  size_t Fait() const { return fait_; }

 private:
  const char *octets_;
  size_t taille_;
  size_t fait_ = 0;
  bool fini_ = false;
};

}  // namespace tubes
