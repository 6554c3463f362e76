// A journal event as the event-log viewer sees it: an object stored as an EVENT element of the
// journal's XML, rebuilt from it by its meta-information name, that gives its own message text.
#pragma once
#include <QString>

#include "serialisation/formateurs/FSSerialisationXml.h"

struct IEvenementJournal : IFSSerialisableXml {
  DECLARE_IID(IFSSerialisableXml, "{F31F45F0-DE67-4F49-BD61-6D4B84B04619}");
  virtual void GetMessageEvenement(QString &AMessage) = 0;
};
