// Replacing a file as a whole, the one way the stand-ins and the XML files write their files; a
// file opened by its descriptor for whole reads and rewrites.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A file replaced as a whole, its bytes given piece by piece. The bytes go to a temporary file
// beside the target, created exclusively (a name nobody else holds) with the mode asked for, so
// they are never more readable than the target will be; Valider flushes it to disk, renames it
// over the target and flushes the folder: a crash or a full disk leaves the old file or the new
// one, never a part. The first failure is remembered and ends the replacement; a replacement not
// validated (abandoned, or destroyed before Valider) removes its temporary file and leaves the
// target as it was.
class TRemplacementFichier {
 public:
  // `mode`: the new file's permission bits exactly, whatever the umask. Without it: those of the
  // file being replaced, or the usual ones (0666 less the umask) for a new file.
  explicit TRemplacementFichier(const QString &chemin, std::optional<uint32_t> mode = std::nullopt);
  ~TRemplacementFichier();
  TRemplacementFichier(const TRemplacementFichier &) = delete;
  TRemplacementFichier &operator=(const TRemplacementFichier &) = delete;

  // False once any step has failed (this one or an earlier one); nothing more is written then.
  bool Ecrire(QByteArrayView octets);
  // Returns 0 once the new file has taken the target's place, or the errno of the first failing
  // step (the temporary file is then gone).
  [[nodiscard]] int Valider();
  // Gives up: the temporary file goes, the target stays as it was.
  void Abandonner();

  // The errno of the first failing step, 0 while all went well.
  int Erreur() const { return erreur_; }
  // Whether that step was writing the bytes (a full disk, an I/O error) rather than creating or
  // renaming the file (rights, a missing folder).
  bool PendantEcriture() const { return pendantEcriture_; }
  const QString &Chemin() const { return chemin_; }

 private:
  void Echec(int e, bool pendantEcriture);

  QString chemin_;
  QByteArray temporaire_;
  int fd_ = -1;
  int erreur_ = 0;
  bool pendantEcriture_ = false;
};

// The whole replacement in one call. Returns 0, or the errno of the failing step;
// `pendantEcriture` as TRemplacementFichier::PendantEcriture.
[[nodiscard]] int RemplacerFichier(const QString &chemin, const QByteArray &contenu, uint32_t mode,
                                   bool *pendantEcriture = nullptr);

// Makes a folder and every parent it lacks (mode 0777 less the umask). Returns 0 once a folder is
// there, or the errno of the step that failed: ENOTDIR or EEXIST where a file holds the place of
// a level, EACCES or EROFS where a level may not be written.
[[nodiscard]] int CreerDossierEtParents(const QString &chemin);

// A file opened for whole reads and rewrites, closed with the object. Every call answers 0 or
// the errno of the failure; interrupted calls are restarted.
class TFichierDescripteur {
 public:
  enum class TOuverture { Lecture, Ecriture, Creation };  // Creation creates or truncates

  TFichierDescripteur() = default;
  ~TFichierDescripteur();
  TFichierDescripteur(const TFichierDescripteur &) = delete;
  TFichierDescripteur &operator=(const TFichierDescripteur &) = delete;

  // A file it creates gets the mode 0666 less the process's umask. Closes a file already open.
  [[nodiscard]] int Ouvrir(const QString &chemin, TOuverture ouverture);
  bool EstOuvert() const { return fd_ >= 0; }
  // The whole content, read from the start.
  [[nodiscard]] int LireTout(QByteArray &octets);
  // Empties the file; the next write goes at its start.
  [[nodiscard]] int Vider();
  // Writes every byte after what is already written.
  [[nodiscard]] int Ecrire(QByteArrayView octets);
  // Forces the written bytes to the disk.
  [[nodiscard]] int Synchroniser();

 private:
  int fd_ = -1;
};
