// A node of the tree display table (TableAffTreeList.h): one article per node.
// A value record; `DefaultTreeNode` gives the node a caller starts from.
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/EnsembleOptions.h"
#include "base/Liste.h"
#include "base/TypesGraphiques.h"

class THtmlDocument;

// The check control drawn before a node.
enum class TypeNodeCheck : uint8_t { ncNone, ncRadio, ncCheck, ncToggle };
using enum TypeNodeCheck;
// How a node's check state acts on the tree: ccDisableCascade, its check state
// enables or disables its descendants; ccCheckedLink, a user's check goes down to
// the children, and the parent follows its children.
enum class TypeChildCheckCtrl : uint8_t { ccDisableCascade, ccCheckedLink };
using enum TypeChildCheckCtrl;
using TypeChildCheckCtrls = TEnsembleOptions<TypeChildCheckCtrl>;
// What a dragged node may do on this node: be dropped inside, be placed before or after.
enum class TypeActionDropElement : uint8_t { adDropIn, adMovePos };
using enum TypeActionDropElement;
using TypeActionDrop = TEnsembleOptions<TypeActionDropElement>;
enum class TypeIndexDropIn : uint8_t { idiAppendLast, idiInsertFirst };
using enum TypeIndexDropIn;
// Before the target, after it, or as a child of it.
enum class TypeDropKind : uint8_t { dkUp, dkBottom, dkInside };
using enum TypeDropKind;
enum class TypeCheckContext : uint8_t { ccUserAction, ccConstraints };
using enum TypeCheckContext;

struct TypeTreeNode {
  int32_t ChampTri = 0;     // pre-order position (1 for the first node), written by the renumbering
  bool Visible = false;     // computed: shown
  uint32_t NumeroPere = 0;  // 0 for a top-level node
  bool EstDeploye = false;
  int32_t Level = 0;                // depth, 1 for a top-level node
  TypeListe<uint32_t> NumerosFils;  // the children in display order
  int32_t NombreLignes = 0;         // row height in default row heights
  TFontStyles FontStyles;
  TColor FontColor = 0;  // 0: the default colour
  String IdString;
  String ClassInfo;
  String ExtendedInfo;
  void* Data = nullptr;  // the caller's object, never freed by the table
  int32_t Tag = 0;
  uint32_t NumeroData = 0;
  TypeListe<uint32_t> Numeros;
  int32_t CustomIdInteger = 0;
  int32_t CustomSortIndex = 0;            // the key of CustomSortNode
  THtmlDocument* HtmlDocument = nullptr;  // shown instead of the caption; the table's once stored
  String Caption;
  bool Checked = false;
  bool Enabled = false;
  bool LockEnableCheck = false;  // the check state is left alone; drawn and treated as disabled
  TypeNodeCheck CheckType = ncNone;
  TypeChildCheckCtrls CheckCtrls;
  TypeNodeCheck AlignAsCheckType = ncNone;  // room of a check control without one
  int32_t GroupIndex = 0;                   // check group among siblings; -1 for none
  TypeListe<int32_t> LeftImageIndex;
  TypeListe<int32_t> LeftImageIndexExpanded;
  TypeListe<int32_t> RightImageIndex;
  bool HasChildren = false;  // expandable before its children are made (lazy loading)
  TypeActionDrop ActionDrop;
  TypeIndexDropIn IndexDropIn = idiAppendLast;

  // Cleared, then the caption and object, enabled, one row, no group, no custom
  // sort index, placed before or after by a drop.
  static TypeTreeNode DefaultTreeNode(const String& ACaption, void* AData);
  // DefaultTreeNode('', AData) with a new HTML document of AHtml (nil until the HTML library is installed).
  static TypeTreeNode DefaultHtmlTreeNode(const String& AHtml, void* AData);
  // The check control, how the check state acts on the tree, and the check group.
  void SetCheckOpts(TypeNodeCheck ACheckType, TypeChildCheckCtrls ACheckCtrls = {}, int32_t AGroupIndex = -1) {
    CheckType = ACheckType;
    CheckCtrls = ACheckCtrls;
    GroupIndex = AGroupIndex;
  }
};
