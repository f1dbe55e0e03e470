// The application an administered server says it is, as its interlocutor's
// host description carries it: an element "Host" with the elements of a host
// description (product, kind of application, version numbers …) followed by
// "CodeProduit", "Plateforme" and "PaysDistribution" (the value's number), so
// that the console can check the server against the application it expects.
#pragma once

#include <cstdint>

#include "base/InformationApplication.h"
#include "serialization/Xml.h"

TDocumentXml CreerDocumentHoteApplication(IInformationApplication* AInformation);
// Nil when the document is missing, has another root or lacks a required element.
TRef<IInformationApplication> LireDocumentHoteApplication(const TDocumentXml& ADocument);
