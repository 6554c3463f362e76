// The folder override table that the application object collects before the data-folder service
// exists: name to path, the first value of a name kept.
#pragma once
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/objets/ObjetInterfacable.h"
#include "core/systeme/I_DossiersApplication.h"

class TSurchargeRepertoireWindows : public TObjetInterfacable, public ISurchargeRepertoiresWindows {
  INTERFACES_OBJET(TSurchargeRepertoireWindows, TObjetInterfacable, ISurchargeRepertoiresWindows);

 public:
  TSurchargeRepertoireWindows() : TObjetInterfacable(true) {}

  bool AjouterSurcharge(const QString &ANom, const QString &AChemin) override;
  // The names in the order they were added; the table counts as consulted from then on.
  QStringList GetNomsSurcharges() override;
  // An unknown name raises EListError "Elément introuvable"; consulted either way.
  QString GetSurcharge(const QString &ANom) override;

  bool GetConsultee() const { return FConsultee; }

 private:
  std::vector<std::pair<QString, QString>> FSurcharges;
  bool FConsultee = false;
};
