// Reassembly of message-mode pipe messages from socket records, read in pieces.
// The input is a script: records (a flag byte and a length, the payload generated; or several
// messages in one record, sometimes with a damaged tail) queued on a fake socket, and reads of
// various sizes. Property: each read hands out the next bytes of the current message,
// ERROR_MORE_DATA only with a full buffer, code 0 exactly at the end of a message; an empty
// record is the peer's close; an unknown flag, a record larger than any writer sends, a record of
// several messages inside a message begun or a damaged one is refused; nothing is read past the
// buffer.
#include <deque>

#include "fuzz/EnvironnementFuzz.h"
#include "platform/systeme/EnregistrementsTube.h"

namespace {

constexpr uint8_t Fermeture = 0xEE;

struct TEnregistrement {
  uint8_t drapeau;
  QByteArray charge;
  std::vector<QByteArray> messages;  // of a record of several
  bool abime = false;                // its tail is not a whole message
};

// What the writer sent, message by message, as the reader takes the records.
struct TModele {
  QByteArray attendu;  // bytes of the current message not yet read
  bool finRecue = false;
  bool enCours = false;             // a message of several records has begun
  std::deque<QByteArray> suivants;  // whole messages of a record of several, not yet begun
  bool abimeApres = false;          // the record of several ends damaged after them
  // The next message of a record of several becomes the current one.
  void Avancer() {
    if (attendu.isEmpty() && !finRecue && !suivants.empty()) {
      attendu = suivants.front();
      suivants.pop_front();
      finRecue = true;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  std::deque<TEnregistrement> socket;
  tubes::TLecteurMessages lecteur;
  TModele modele;
  size_t i = 0;
  int generation = 0;
  const auto octet = [&]() -> uint8_t { return i < taille ? donnees[i++] : 0; };
  // A bound on the bytes one input moves, so that long scripts stay fast.
  int64_t budget = 1 << 20;
  while (i < taille && budget > 0) {
    const uint8_t op = octet();
    const size_t n = (static_cast<size_t>(octet()) << 8 | octet()) * ((op >> 4) + 1);
    if ((op & 1) == 0) {
      // A record: mostly well-formed, sometimes an unknown flag, an oversized payload or the
      // peer's close (an empty read).
      const uint8_t drapeau = (op >> 1) % 8 == 7   ? 9
                              : (op >> 1) % 8 == 6 ? Fermeture
                              : (op >> 1) % 8 == 5 ? tubes::DrapeauLot
                                                   : static_cast<uint8_t>((op >> 1) & 1);
      if (drapeau == tubes::DrapeauLot) {
        TEnregistrement e{drapeau, {}, {}, (op >> 4) == 15};
        for (size_t k = 0; k <= n % 6; ++k) {
          QByteArray m(static_cast<qsizetype>((n * 7 + k * 131) % 300),
                       static_cast<char>(++generation));
          for (int b = 0; b < 4; ++b) e.charge += static_cast<char>((m.size() >> (8 * b)) & 0xFF);
          e.charge += m;
          e.messages.push_back(m);
        }
        if (e.abime) e.charge += QByteArray("\x05\x00", 2);
        budget -= e.charge.size();
        socket.push_back(std::move(e));
        continue;
      }
      // Each record's bytes tell it apart from its neighbours.
      QByteArray charge(static_cast<qsizetype>(n % (tubes::TailleMaxEnregistrement + 1000)),
                        static_cast<char>(++generation));
      if (!charge.isEmpty()) charge[0] = static_cast<char>(generation >> 8);
      budget -= charge.size();
      socket.push_back({drapeau, charge, {}, false});
      continue;
    }
    // A read.
    const size_t tailleLecture = n % 140000 + 1;
    budget -= static_cast<int64_t>(tailleLecture);
    std::vector<char> tampon(tailleLecture + 64, '\x5A');
    size_t fait = 0;
    bool ferme = false, refuse = false;
    const tubes::TPasLecture r = lecteur.Lire(
        tampon.data(), tailleLecture, fait, true,
        [&](iovec *iov, int nb, bool &tronque) -> ssize_t {
          if (socket.empty()) return -EAGAIN;
          TEnregistrement e = std::move(socket.front());
          socket.pop_front();
          if (e.drapeau == Fermeture) {
            ferme = true;
            return 0;
          }
          QByteArray brut = QByteArray(1, static_cast<char>(e.drapeau)) + e.charge;
          if (e.drapeau > tubes::DrapeauLot) refuse = true;
          if (e.drapeau == tubes::DrapeauLot && modele.enCours) refuse = true;
          size_t copie = 0;
          for (int k = 0; k < nb && copie < static_cast<size_t>(brut.size()); ++k) {
            const size_t m = std::min(iov[k].iov_len, static_cast<size_t>(brut.size()) - copie);
            std::memcpy(iov[k].iov_base, brut.constData() + copie, m);
            copie += m;
          }
          tronque = copie < static_cast<size_t>(brut.size());
          if (tronque) refuse = true;
          if (!refuse && e.drapeau == tubes::DrapeauLot) {
            modele.suivants.assign(e.messages.begin(), e.messages.end());
            modele.abimeApres = e.abime;
            modele.Avancer();
          } else if (!refuse) {
            modele.attendu += e.charge;
            modele.finRecue = e.drapeau == tubes::DrapeauDernier;
            modele.enCours = !modele.finRecue;
          }
          return static_cast<ssize_t>(copie);
        });
    for (size_t k = tailleLecture; k < tampon.size(); ++k)
      fuzz::Verifier(tampon[k] == '\x5A', "rien n'est écrit au-delà du tampon");
    fuzz::Verifier(fait <= tailleLecture, "jamais plus d'octets que demandé");
    if (!r.termine) {
      // Waits for more: what it placed stays the start of the message, taken from the model.
      fuzz::Verifier(QByteArray(tampon.data(), static_cast<qsizetype>(fait)) ==
                         modele.attendu.left(static_cast<qsizetype>(fait)),
                     "une lecture en attente garde le début du message");
      return 0;  // the rest of the script would continue that read; the property is checked
    }
    if (refuse) {
      fuzz::Verifier(r.code == ERROR_BAD_PIPE, "un enregistrement invalide est refusé");
      return 0;
    }
    if (r.code == ERROR_BAD_PIPE) {
      // Only the damaged tail of a record of several, once its whole messages are read.
      fuzz::Verifier(modele.abimeApres && modele.suivants.empty() && modele.attendu.isEmpty() &&
                         !modele.finRecue,
                     "seule une fin abîmée est refusée après les messages entiers");
      return 0;
    }
    if (ferme) {
      fuzz::Verifier(r.code == ERROR_BROKEN_PIPE, "une lecture vide est la fermeture du pair");
      return 0;
    }
    const QByteArray lu(tampon.data(), static_cast<qsizetype>(fait));
    fuzz::Verifier(lu == modele.attendu.left(lu.size()), "les octets lus suivent le message");
    modele.attendu.remove(0, lu.size());
    if (r.code == ERROR_MORE_DATA) {
      fuzz::Verifier(fait == tailleLecture, "plus de données seulement avec un tampon plein");
      fuzz::Verifier(!(modele.finRecue && modele.attendu.isEmpty() && lecteur.EnAttente() == 0),
                     "plus de données seulement quand le message continue");
    } else {
      fuzz::Verifier(r.code == 0 && modele.finRecue && modele.attendu.isEmpty(),
                     "la fin d'une lecture est la fin du message", QString::number(r.code));
      modele.finRecue = false;
      modele.Avancer();
    }
  }
  return 0;
}
