// What the controls offer to, and use of, the developer tools: lists of
// developer commands, debug texts by kind, and the two interfaces a control
// answers when the tools inspect it. The tools themselves sit above; these are
// the values they exchange with the controls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/Interfaces.h"
#include "base/TypesGraphiques.h"

class TComponent;
struct TDbgCommand;

using TDbgCommandHandler = std::function<void(const TDbgCommand& ACommande)>;

struct TDbgCommand {
  String Nom;
  TDbgCommandHandler Handler;
  int32_t Tag = 0;
  TComponent* Data = nullptr;
  // An alternative action taking the sender: when set, a menu item runs it directly.
  std::function<void(TComponent* ASender)> Event;
};

class TDbgCommandList {
 public:
  void AddCommand(StringView ANom, TDbgCommandHandler AHandler, int32_t ATag, TComponent* AData = nullptr) {
    FCommandes.push_back(TDbgCommand{String(ANom), std::move(AHandler), ATag, AData});
  }
  int32_t Count() const { return static_cast<int32_t>(FCommandes.size()); }
  const TDbgCommand& Items(int32_t AIndex) const { return FCommandes.at(static_cast<size_t>(AIndex)); }
  // Runs the command's handler with the command.
  void Executer(int32_t AIndex) const {
    const TDbgCommand& C = Items(AIndex);
    if (C.Handler) C.Handler(C);
  }

 private:
  std::vector<TDbgCommand> FCommandes;
};

enum class TypeDebugGenerique : uint8_t { dgErreur, dgRecommande, dgInfosColonnes, dgInfosMenu, dgInfos };
using enum TypeDebugGenerique;

// HTML texts by kind.
class TypeDicoDebug {
 public:
  // Stores the text, or appends "<br>" and the text to what is stored under the kind.
  void AppendOrSetValueDbg(TypeDebugGenerique AGenre, StringView ATexte);
  // Appends each text of ADico (nothing when nil) with AppendOrSetValueDbg, then frees it (ADico becomes nil).
  void MergeAndFreeDico(std::unique_ptr<TypeDicoDebug>& ADico);
  bool TryGetValue(TypeDebugGenerique AGenre, String& ATexte) const;
  int32_t Count() const { return static_cast<int32_t>(FTextes.size()); }
  // The texts in the enumeration's order of their kinds.
  const std::map<TypeDebugGenerique, String>& Textes() const { return FTextes; }

 private:
  std::map<TypeDebugGenerique, String> FTextes;
};

struct ICommandesDebug : IInterface {
  ORVIK_INTERFACE(ICommandesDebug, IInterface, "{D1C61374-9EB3-4179-8008-1CEA370231E3}")
  // The control's developer commands (the caller owns the list).
  virtual std::unique_ptr<TDbgCommandList> GetCommandesDebug() = 0;
};

struct IInfoDebug : IInterface {
  ORVIK_INTERFACE(IInfoDebug, IInterface, "{F5184480-4CA9-4F10-9080-C198C66A1602}")
  // Debug information about the control (the caller owns it).
  virtual std::unique_ptr<TypeDicoDebug> GetInfoDebug() = 0;
};

// "<div style="color: red; font-weight: bold;">%s</div>" with the text.
String TexteErreurDebug(StringView ATexte);
// "(%d,%d) (%d,%d)" with left, top, right, bottom.
String RectEnTexte(const TRect& R);
