/*
 * Recognises the format of an import file by trying PEM, then a single DER certificate, then PFX.
 * The PEM marker decides alone: once it is found, a bad block is an error and the other formats
 * are not tried. The password and the machine flag matter only for a PFX.
 */
#include "platform/cryptui/LectureImport.h"

#include "platform/base/ErreursSysteme.h"

namespace {

const QByteArray DebutPem = QByteArrayLiteral("-----BEGIN CERTIFICATE-----");
const QByteArray FinPem = QByteArrayLiteral("-----END CERTIFICATE-----");

TLectureImport Erreur(DWORD ACode) {
  TLectureImport r;
  r.Erreur = ACode;
  return r;
}

}  // namespace

TLectureImport LireFichierImport(const QByteArray &AContenu, const QString &AMotDePasse,
                                 bool AMachine) {
  using namespace certstore;
  if (AContenu.isEmpty() || AContenu.size() > TailleMaxFichierImport)
    return Erreur(CRYPT_E_BAD_ENCODE);
  TLectureImport r;
  if (AContenu.contains(DebutPem)) {
    // Every block must read: a file with one damaged certificate imports none.
    qsizetype pos = 0;
    for (;;) {
      const qsizetype debut = AContenu.indexOf(DebutPem, pos);
      if (debut < 0) break;
      // Searched from the opening marker, so text between blocks is skipped and an unclosed block
      // is refused.
      const qsizetype fin = AContenu.indexOf(FinPem, debut);
      if (fin < 0) return Erreur(CRYPT_E_BAD_ENCODE);
      const qsizetype apres = fin + FinPem.size();
      PContexteCertificat c = TContexteCertificat::Creer(AContenu.mid(debut, apres - debut));
      if (!c) return Erreur(CRYPT_E_BAD_ENCODE);
      r.Certificats.push_back(std::move(c));
      pos = apres;
    }
    return r;
  }
  if (PContexteCertificat c = TContexteCertificat::Creer(AContenu)) {
    r.Certificats.push_back(std::move(c));
    return r;
  }
  const PMagasin pfx = TMagasinInterne::ImporterPfx(
      AContenu, AMotDePasse, (AMachine ? CRYPT_MACHINE_KEYSET : CRYPT_USER_KEYSET));
  if (!pfx) {
    // Read at once, before another call can replace it. Only the wrong password keeps its own
    // code.
    const DWORD code = GetLastError();
    return Erreur(code == HRESULT_INVALID_PASSWORD ? code : CRYPT_E_BAD_ENCODE);
  }
  r.Pfx = true;
  r.Certificats = pfx->Enumerer();
  if (r.Certificats.empty()) return Erreur(CRYPT_E_NOT_FOUND);
  return r;
}
