// The one column of the HTTP configuration dialog's list of proxies for which credentials are
// saved: each row draws a proxy's name, and the selection gives the names whose credentials the
// bin forgets. Main thread only.
#pragma once
#include <QString>
#include <QStringList>

#include "listgrid/skinliste/QvInfoColonneClientGraphique.h"
#include "platform/base/ResourceString.h"

// "Serveurs proxy avec authentifiants"
DECLARE_RESOURCESTRING(InfoColProxyAvecAuth_RS_Titre);

class TInfoColProxyAvecAuth : public TQvInfoColonneClientGraphique {
 public:
  // Named "Proxy", for AListe (which must outlive it: the grid frees its columns).
  explicit TInfoColProxyAvecAuth(TQvSkinListe *AListe);

  void SetTabProxiesAvecInfoAuth(const QStringList &AProxies) { FProxies = AProxies; }
  const QStringList &GetTabProxiesAvecInfoAuth() const { return FProxies; }

  void DessinerCelluleTitre(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override;
  void DessinerCellule(int ACol, int ARow, TRect &ARect, TListEdTDrawState AState) override;

  // The name of a grid row (the fixed rows come first); empty outside the names.
  QString GetProxyALaLigne(int ARow) const;
  // The names of the selected rows, in the selection's order.
  QStringList GetProxiesSelectionnes() const;

 private:
  TQvSkinListe *FListe;
  QStringList FProxies;
};
