/*
 * Converts the administration tool's parameter record to one line of text and back, so that it can
 * travel as a command-line argument. The text has twenty elements, a tag first, then the record's
 * fields and those of its service part. The conversion operator and the constructor must keep the
 * same order, since elements are known by position only. Reading raises on a wrong tag, count,
 * Boolean or display set.
 */
#include "launcher/autresapplications/Type_ParamConfigAdminWindows.h"

#include <array>

#include "core/texte/Chaine.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Type_ParamConfigAdminWindows_RS_ParametreIncorrect, u"Paramètre incorrect");
RESOURCESTRING(Type_ParamConfigAdminWindows_RS_BooleenIncorrect_S,
               u"'%s' n'est pas une valeur booléenne");
RESOURCESTRING(Type_ParamConfigAdminWindows_RS_EntierIncorrect_S,
               u"'%s' n'est pas une valeur entière correcte");

namespace {

constexpr QChar Separateur = u';';
constexpr QChar Echappement = u'\\';
// One tag, ten fields of the record and nine of the service part. A field added to the operator's
// list must be counted here and read in the constructor, or every text written is refused on
// reading.
constexpr int NombreElements = 20;
const QString Etiquette = QStringLiteral("CAW3");

// The position in the table is the value of the action, in both directions: the names must follow
// the order of the enumeration.
constexpr std::array<const char16_t *, 7> NomsActions = {u"GASW_Aucune",
                                                         u"GASW_Creation",
                                                         u"GASW_CreationDemarrage",
                                                         u"GASW_Suppression",
                                                         u"GASW_SuppressionServicesWindowsVelmo",
                                                         u"GASW_Demarrage",
                                                         u"GASW_Arret"};

// "-1" reads back as true because LireBooleen takes any number other than zero.
QString TexteBooleen(bool AValeur) {
  return AValeur ? QStringLiteral("-1") : QStringLiteral("0");
}

// The class library's Boolean texts: any number (zero is false), or "True"/"False" in any case.
bool LireBooleen(const QString &ATexte) {
  if (ATexte.compare(u"true", Qt::CaseInsensitive) == 0) return true;
  if (ATexte.compare(u"false", Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  // Spaces are dropped for numbers only: " 0 " is false, while " true" matches neither word above
  // and raises, as does an empty text.
  const double v = ATexte.trimmed().toDouble(&ok);
  if (!ok) throw EConvertError(Format(Type_ParamConfigAdminWindows_RS_BooleenIncorrect_S, ATexte));
  return v != 0;
}

// The display set, read as the hexadecimal integer "$" + the element is read: a 32-bit value, so
// eight "F" stand for -1, which is outside the set as well.
TypeAffichagesConfigAdminWindows LireAffichages(const QString &ATexte) {
  quint64 v = 0;
  bool lu = !ATexte.isEmpty();
  for (QChar c : ATexte) {
    const char16_t u = c.unicode();
    const int chiffre = (u >= u'0' && u <= u'9')   ? u - u'0'
                        : (u >= u'a' && u <= u'f') ? u - u'a' + 10
                        : (u >= u'A' && u <= u'F') ? u - u'A' + 10
                                                   : -1;
    // Tested before the shift, so that v stays within 32 bits: a ninth significant digit is
    // refused, while leading zeros do not count and "0000000003" gives 3.
    if (chiffre < 0 || (v >> 28) != 0) {
      lu = false;
      break;
    }
    v = (v << 4) | unsigned(chiffre);
  }
  if (!lu)
    throw EConvertError(Format(Type_ParamConfigAdminWindows_RS_EntierIncorrect_S, u'$' + ATexte));
  // Only bits 1 and 2 have a meaning: "3" selects both displays and "0" none, while "4" is a
  // readable number but refused.
  if (v > 3) throw Exception(Type_ParamConfigAdminWindows_RS_ParametreIncorrect);
  TypeAffichagesConfigAdminWindows r;
  if (v & 1) r.Include(cawServeurHttp);
  if (v & 2) r.Include(cawServices);
  return r;
}

QString TexteAffichages(const TypeAffichagesConfigAdminWindows &AAffichages) {
  const unsigned bits = (AAffichages.Contains(cawServeurHttp) ? 1u : 0u) |
                        (AAffichages.Contains(cawServices) ? 2u : 0u);
  // Two digits, padded with zero: both displays give "03", the services alone "02".
  return QStringLiteral("%1").arg(bits, 2, 16, QChar(u'0')).toUpper();
}

}  // namespace

QString NomGenreActionServiceWindows(TypeGenreActionServiceWindows AAction) {
  // An action beyond the table gives an empty name, which the function below reads back as
  // GASW_ActionInvalide.
  return AAction < NomsActions.size() ? QString::fromUtf16(NomsActions[AAction]) : QString();
}

// An unknown name does not raise: the caller gets GASW_ActionInvalide and has to deal with it.
TypeGenreActionServiceWindows GenreActionServiceWindowsDepuisNom(const QString &ANom) {
  for (size_t i = 0; i < NomsActions.size(); ++i)
    if (ANom.compare(QString::fromUtf16(NomsActions[i]), Qt::CaseInsensitive) == 0)
      return static_cast<TypeGenreActionServiceWindows>(i);
  return GASW_ActionInvalide;
}

TypeParamConfigAdminWindows::operator QString() const {
  const TypeParamGestionServiceWindows &s = ServiceWindows;
  const QStringList elements = {
      Etiquette,
      TexteBooleen(ModeSilencieux),
      TexteBooleen(SansMessageReussite),
      TexteAffichages(Affichages),
      Titre,
      TexteBooleen(SignalementSvcMiseAJour),
      DossierConfig,
      TexteBooleen(ChangerConfigHttpSysteme),
      UrlAReserver,
      FiltreReservations,
      HotePourLiaisonSni,
      NomGenreActionServiceWindows(s.Action),
      s.NomApplication,
      s.Identifiant,
      s.Titre,
      s.Description,
      s.Executable,
      s.LigneDeCommande,
      s.CritereTitre,
      TableauChainesEnChaine(s.Dependances, Separateur, Echappement),
  };
  // The last element is itself a list joined with the same separator, so this outer join has to
  // escape it to keep it one element.
  return TableauChainesEnChaine(elements, Separateur, Echappement);
}

TypeParamConfigAdminWindows::TypeParamConfigAdminWindows(const QString &AChaine) {
  const QStringList e = ChaineEnTableauChaines(AChaine, Separateur, Echappement);
  // The count is tested first: it makes e[0] and all the fixed positions below valid.
  if (e.size() != NombreElements || e[0] != Etiquette)
    throw Exception(Type_ParamConfigAdminWindows_RS_ParametreIncorrect);
  // An error raised from here on leaves no object, so a record the caller meant to assign keeps
  // its old value.
  ModeSilencieux = LireBooleen(e[1]);
  SansMessageReussite = LireBooleen(e[2]);
  Affichages = LireAffichages(e[3]);
  Titre = e[4];
  SignalementSvcMiseAJour = LireBooleen(e[5]);
  DossierConfig = e[6];
  ChangerConfigHttpSysteme = LireBooleen(e[7]);
  UrlAReserver = e[8];
  FiltreReservations = e[9];
  HotePourLiaisonSni = e[10];
  TypeParamGestionServiceWindows &s = ServiceWindows;
  s.Action = GenreActionServiceWindowsDepuisNom(e[11]);
  s.NomApplication = e[12];
  s.Identifiant = e[13];
  s.Titre = e[14];
  s.Description = e[15];
  s.Executable = e[16];
  s.LigneDeCommande = e[17];
  s.CritereTitre = e[18];
  // The first split gave back the joined dependencies as one element; this second one separates
  // them.
  s.Dependances = ChaineEnTableauChaines(e[19], Separateur, Echappement);
}
