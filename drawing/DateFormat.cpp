#include "drawing/DateFormat.h"

#include <algorithm>
#include <array>

#include "drawing/DateFormatLigne.h"
#include "drawing/Times.h"
#include "platform/base/DateTimeLigne.h"
#include "platform/base/Format.h"

using namespace Qt::StringLiterals;

RESOURCESTRING(DateFormat_RS_ALHeure, u"à");

void MasquesDateCourte(QString &AFormatAffichage, QString &AMasqueSaisie, QString &ATexteVide) {
  const TFormatSettings &fs = FormatSettings();
  // Each %s of the mask and of the empty text is the regional separator; the display format
  // keeps '/', which the date formatting turns into it.
  const auto remplir = [&fs](const char *modele) {
    return QString::fromLatin1(modele).replace(u"%s"_s, QString(fs.DateSeparator));
  };
  switch (OrdreDate(fs.ShortDateFormat)) {
    case odAnneeMoisJour:
      AMasqueSaisie = remplir("!0000\\%s90\\%s90;1;0");
      AFormatAffichage = u"yyyy/mm/dd"_s;
      ATexteVide = remplir("0000%s00%s00");
      break;
    case odJourMoisAnnee:
      AMasqueSaisie = remplir("!90\\%s90\\%s0000;1;0");
      AFormatAffichage = u"dd/mm/yyyy"_s;
      ATexteVide = remplir("00%s00%s0000");
      break;
    case odMoisJourAnnee:
      AMasqueSaisie = remplir("!90\\%s90\\%s0000;1;0");
      AFormatAffichage = u"mm/dd/yyyy"_s;
      ATexteVide = remplir("00%s00%s0000");
      break;
  }
}

bool LireDateCourte(const QString &ATexte, uint16_t &AAnnee, uint16_t &AMois, uint16_t &AJour) {
  const TFormatSettings &fs = FormatSettings();
  const QStringList parties = ATexte.split(fs.DateSeparator);
  uint16_t n[3] = {0, 0, 0};
  for (qsizetype i = 0; i < 3 && i < parties.size(); ++i)
    if (!ChaineVersMot(parties[i], n[i])) break;
  if (n[0] == 0) return false;
  switch (OrdreDate(fs.ShortDateFormat)) {
    case odAnneeMoisJour:
      AAnnee = n[0], AMois = n[1], AJour = n[2];
      break;
    case odJourMoisAnnee:
      AJour = n[0], AMois = n[1], AAnnee = n[2];
      break;
    case odMoisJourAnnee:
      AMois = n[0], AJour = n[1], AAnnee = n[2];
      break;
  }
  AJour = std::clamp<uint16_t>(AJour, 1, 31);
  if (AMois != 0) AMois = std::clamp<uint16_t>(AMois, 1, 12);
  return true;
}

QString DureeEnHeuresMinutes(TDateTime ADuree) {
  // Whole days and the time of the fraction, rounded to the millisecond as the time of a date
  // is: one day, two hours and five minutes is never one millisecond short of 26h05.
  const int64_t ms = DateTimeToMSecs(ADuree);  // raises first for a value out of range
  const int64_t jours = static_cast<int64_t>(ADuree);
  const int64_t heureMs = ms - jours * MSecsPerDay;
  const int64_t heures = jours * 24 + heureMs / 3600000;
  const int64_t minutes = heureMs / 60000 % 60;
  return Format(QStringLiteral("%.2d%s%.2d"), heures, Times_SeparateurHeure, minutes);
}

QString HeureEnChaineHHNN(TDateTime AHeure) {
  return TCustomTime::FormatHeure(AHeure);
}

namespace {
QString ConstruireFormatDate(TypeDateTimeFormat AOptions) {
  QString format, masque, vide;
  MasquesDateCourte(format, masque, vide);
  if (AOptions.Contains(dfPrefixeNomJour))
    format.prepend(QStringLiteral("ddd "));
  else if (AOptions.Contains(dfPrefixeNomJourLong))
    format.prepend(QStringLiteral("dddd "));
  const QString annee = QStringLiteral("yyyy");
  if (AOptions.Contains(dfAnnee2Digits)) {
    format.replace(annee, QStringLiteral("yy"));
  } else if (!AOptions.Contains(dfAnnee4Digits)) {
    // The year goes with its separator: the one before it, else the one after it.
    const qsizetype p = format.indexOf(annee);
    if (p > 0 && format[p - 1] == u'/')
      format.remove(p - 1, annee.size() + 1);
    else if (p + annee.size() < format.size() && format[p + annee.size()] == u'/')
      format.remove(p, annee.size() + 1);
    else if (p >= 0)
      format.remove(p, annee.size());
  }
  return format;
}

// The display format for AOptions in the regional order, made once per order and options: a
// column of dates formats each of its cells with the same one. Answered by reference, valid until
// the next call of the thread: a copy of the string per date cell was two atomic counts.
const QString &FormatDate(TypeDateTimeFormat AOptions) {
  constexpr uint64_t NombreOptions = 32;
  const uint64_t masque = AOptions.ToMask();
  if (masque >= NombreOptions) {
    thread_local QString horsTable;
    horsTable = ConstruireFormatDate(AOptions);
    return horsTable;
  }
  thread_local QString courtLu;
  thread_local TOrdreDate ordre = odJourMoisAnnee;
  thread_local std::array<QString, 3 * NombreOptions> faits;
  const QString &court = FormatSettings().ShortDateFormat;
  // The settings' own string, shared with the one read last, needs no comparing.
  if (courtLu.isNull() || (!court.isSharedWith(courtLu) && court != courtLu)) {
    courtLu = court;
    ordre = OrdreDate(court);
  }
  QString &format = faits[static_cast<size_t>(ordre) * NombreOptions + masque];
  if (format.isNull()) format = ConstruireFormatDate(AOptions);
  return format;
}
}  // namespace

QString FormaterDateHeure(TypeDateTimeFormat AOptions, TDateTime ADate) {
  QString r = FormatDateTime(FormatDate(AOptions), ADate);
  if (AOptions.Contains(dfAvecHeures))
    r = Format(QStringLiteral("%s %s %s"), r, DateFormat_RS_ALHeure, HeureEnChaineHHNN(ADate));
  return r;
}

void TAjoutDatesHeures::Ajouter(TTamponTexte &ASortie, TypeDateTimeFormat AOptions,
                                TDateTime ADate) {
  if (AOptions.Contains(dfAvecHeures)) {
    ASortie.Ajouter(FormaterDateHeure(AOptions, ADate));
    return;
  }
  const uint64_t options = AOptions.ToMask();
  if (dernier_ >= formats_.size() || formats_[dernier_].first != options) {
    dernier_ = 0;
    while (dernier_ < formats_.size() && formats_[dernier_].first != options) ++dernier_;
    if (dernier_ == formats_.size())
      formats_.emplace_back(options, TFormatDateTimeLu(FormatDate(AOptions), FormatSettings()));
  }
  formats_[dernier_].second.Ajouter(ASortie, ADate);
}

bool ChaineVersMot(const QString &ATexte, uint16_t &AValeur) {
  bool ok = false;
  const int valeur = ATexte.toInt(&ok);
  if (!ok || valeur < 0 || valeur > 0xFFFF) {
    AValeur = 0;
    return false;
  }
  AValeur = static_cast<uint16_t>(valeur);
  return true;
}
