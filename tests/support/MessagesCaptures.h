// The message boxes of a test caught instead of shown: each message recorded
// as "title | text" (the text alone without title) and answered OK, for the
// life of the object.
#pragma once

#include <vector>

#include "CrochetTemporaire.h"
#include "base/MessageSimple.h"

class TMessagesCaptures {
 public:
  TMessagesCaptures() = default;
  TMessagesCaptures(const TMessagesCaptures&) = delete;
  TMessagesCaptures& operator=(const TMessagesCaptures&) = delete;

  std::vector<String> Messages;

 private:
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String& ATitre, int32_t, uint32_t) {
                                      Messages.push_back(ATitre.empty() ? AMessage : ATitre + u" | " + AMessage);
                                      return CResultatOk;
                                    },
                                    nullptr};
};
