#!/usr/bin/env python3
"""Turns a declaration file (docs/declarations.md) into <Nom>.gen.h and <Nom>.gen.cpp.

The parser builds typed records of the declarations (EnumDecl, SetDecl,
RecordDecl, ClassDecl, InterfaceDecl with its Methods and Params, and Type for
every type written in them); each generated construct then has one function
that writes it from those records (emit_enum, emit_set, emit_record,
emit_class, and for an interface: its struct, its proxy class, its
description, its proxy's methods, its fan-out and its dispatcher).
"""

import os
import re
import sys
from dataclasses import dataclass, field
from typing import List, Optional, Tuple

BUILTINS = {
    # name: (C++ type, description)
    "Boolean": ("bool", "TI_Boolean"),
    "ShortInt": ("int8_t", "TI_ShortInt"),
    "SmallInt": ("int16_t", "TI_SmallInt"),
    "Integer": ("int32_t", "TI_Integer"),
    "LongInt": ("int32_t", "TI_Integer"),
    "Int64": ("int64_t", "TI_Int64"),
    "Byte": ("uint8_t", "TI_Byte"),
    "Word": ("uint16_t", "TI_Word"),
    "Cardinal": ("uint32_t", "TI_Cardinal"),
    "LongWord": ("uint32_t", "TI_Cardinal"),
    "UInt64": ("uint64_t", "TI_UInt64"),
    "Single": ("float", "TI_Single"),
    "Double": ("double", "TI_Double"),
    "TDateTime": ("TDateTime", "TI_TDateTime"),
    "Char": ("char16_t", "TI_Char"),
    "AnsiChar": ("char", "TI_AnsiChar"),
    "String": ("String", "TI_String"),
    "TGUID": ("TGUID", "TI_TGUID"),
    "TBytes": ("TBytes", "TI_TBytes"),
}
SCALAR_INIT = {"bool", "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t",
               "float", "double", "TDateTime", "char16_t", "char"}

TOKEN = re.compile(r'\s*(?:(#[^\n]*)|("[^"\n]*")|(\.\.)|([A-Za-z_][A-Za-z0-9_]*)|(-?[0-9]+)|(.))', re.S)


class DeclError(Exception):
    pass


# --- typed records of the parsed declarations

@dataclass(frozen=True)
class Index:
    """The index of a static array: a range lo..hi, or an enumeration of the file."""
    lo: int = 0
    hi: int = 0
    enum: Optional[str] = None


@dataclass(frozen=True)
class Type:
    """A type as written: kind `name` (built-in or of the file), `intf`, `cls`, `cb`
    (a callback interface), `dyn` (array of), `open` (open array of, parameters
    only) or `static` (array[index] of)."""
    kind: str
    name: str = ""
    elem: Optional["Type"] = None
    index: Optional[Index] = None

    def is_reference(self):
        return self.kind in ("intf", "cls", "cb")

    def innermost(self):
        return self.elem.innermost() if self.elem is not None else self


@dataclass(kw_only=True)
class Decl:
    name: str = ""
    attrs: List[Tuple[str, str]] = field(default_factory=list)
    extern: bool = False
    imported: bool = False


@dataclass(kw_only=True)
class EnumDecl(Decl):
    values: List[str]
    size: int
    scoped: bool


@dataclass(kw_only=True)
class SetDecl(Decl):
    member: Optional[str]  # an enumeration, Boolean, or None for an integer range
    lo: int
    hi: int


@dataclass(kw_only=True)
class RecordDecl(Decl):
    fields: List[Tuple[str, Type]]


@dataclass(kw_only=True)
class ClassDecl(Decl):
    family: str  # class or exception
    parent: Optional[str]
    abstract: bool
    interfaces: List[str]


@dataclass
class Param:
    mode: str  # value, const, var, out
    name: str
    type: Type


@dataclass
class Method:
    name: str
    params: List[Param]
    result: Optional[Type]
    auth: int


@dataclass(kw_only=True)
class InterfaceDecl(Decl):
    parent: str
    guid: str
    methods: List[Method]
    multicast: bool


def tokens(text):
    out = []
    pos = 0
    line = 1
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m or m.end() == pos:
            break
        line += text.count("\n", pos, m.end())
        pos = m.end()
        comment, string, dots, ident, number, other = m.groups()
        if comment is not None:
            continue
        if string is not None:
            out.append(("str", string[1:-1], line))
        elif dots is not None:
            out.append(("op", "..", line))
        elif ident is not None:
            out.append(("id", ident, line))
        elif number is not None:
            out.append(("num", int(number), line))
        elif other is not None and not other.isspace():
            out.append(("op", other, line))
    return out


class Parser:
    def __init__(self, text, path):
        self.t = tokens(text)
        self.i = 0
        self.path = path
        self.includes, self.uses = [], []
        self.types = []  # declarations in order
        self.names = {}  # name: declaration
        self.attrs = []

    def err(self, msg, line=None):
        if line is not None:
            raise DeclError(f"{self.path}:{line}: {msg}")
        line = self.t[self.i][2] if self.i < len(self.t) else (self.t[-1][2] if self.t else 1)
        raise DeclError(f"{self.path}:{line}: {msg}")

    def peek(self, k=0):
        return self.t[self.i + k] if self.i + k < len(self.t) else (None, None, 0)

    def next(self):
        if self.i >= len(self.t):
            self.err("unexpected end of file")
        tok = self.t[self.i]
        self.i += 1
        return tok

    def expect(self, kind, value=None):
        k, v, _ = self.next()
        if k != kind or (value is not None and v != value):
            self.i -= 1
            self.err(f"expected {value or kind}, found {v!r}")
        return v

    def accept(self, kind, value):
        k, v, _ = self.peek()
        if k == kind and v == value:
            self.i += 1
            return True
        return False

    def declare(self, decl):
        if decl.name in self.names or decl.name in BUILTINS:
            self.err(f"{decl.name} is declared twice")
        decl.attrs = self.attrs
        self.attrs = []
        self.names[decl.name] = decl
        self.types.append(decl)
        return decl

    def enum(self, name):
        d = self.names.get(name)
        return d if isinstance(d, EnumDecl) else None

    def parse(self):
        handlers = {
            "include": self.p_include, "use": self.p_use, "enum": self.p_enum, "set": self.p_set,
            "record": self.p_record, "class": self.p_class, "abstract": self.p_class, "exception": self.p_class,
            "interface": self.p_interface, "multicast": self.p_interface, "extern": self.p_extern,
            "imported": self.p_imported,
        }
        while self.i < len(self.t):
            if self.accept("op", "["):
                self.p_attribute()
                continue
            k, v, _ = self.peek()
            if k != "id" or v not in handlers:
                if v == "proxy":
                    self.err(f"'{v}' declarations are not supported by this generator yet")
                self.err(f"unknown declaration {v!r}")
            handlers[v]()
        if self.attrs:
            self.err("attribute without a type")
        return self

    def p_include(self):
        self.next()
        self.includes.append(self.expect("str"))

    def p_use(self):
        self.next()
        self.uses.append(self.expect("str"))

    def p_attribute(self):
        kind = self.expect("id")
        if kind not in ("DefaultComparer", "DefaultSerializer", "DefaultStringRepr"):
            self.err(f"unknown attribute {kind}")
        self.expect("op", "(")
        cls = self.expect("id")
        self.expect("op", ")")
        self.expect("op", "]")
        self.attrs.append((kind, cls))

    def p_enum(self):
        self.next()
        scoped = self.accept("id", "scoped")
        name = self.expect("id")
        size = None
        if self.accept("op", ":"):
            size = self.expect("num")
            if size not in (1, 2, 4):
                self.err("enumeration storage must be 1, 2 or 4 bytes")
        self.expect("op", "{")
        values = []
        while not self.accept("op", "}"):
            values.append(self.expect("id"))
            if not self.accept("op", ","):
                self.expect("op", "}")
                break
        if not values:
            self.err(f"enumeration {name} has no value")
        if len(set(values)) != len(values):
            self.err(f"enumeration {name} repeats a value")
        minsize = 1 if len(values) <= 256 else 2 if len(values) <= 65536 else 4
        if size is not None and size < minsize:
            self.err(f"enumeration {name} does not fit in {size} bytes")
        return self.declare(EnumDecl(name=name, values=values, size=size or minsize, scoped=scoped))

    def p_extern(self):
        """`extern enum` / `extern record` / `extern set`: the C++ type is written
        by hand in a header named by `use`; only its description is generated."""
        self.next()
        k, v, _ = self.peek()
        if k != "id" or v not in ("enum", "record", "set"):
            self.err("extern applies to an enumeration, a record or a set")
        d = {"enum": self.p_enum, "record": self.p_record, "set": self.p_set}[v]()
        d.extern = True
        return d

    def p_imported(self):
        """`imported enum` / `imported record` / `imported set`: a type whose description
        another file generates (its header named by `use`); known here so that it
        can travel in remote calls, nothing is emitted for it."""
        d = self.p_extern()
        d.imported = True

    def p_range(self):
        lo = self.expect("num")
        self.expect("op", "..")
        hi = self.expect("num")
        if hi < lo:
            self.err("empty range")
        return lo, hi

    def p_set(self):
        self.next()
        name = self.expect("id")
        self.expect("id", "of")
        k, v, _ = self.peek()
        if k == "num":
            lo, hi = self.p_range()
            if lo < 0 or hi > 255:
                self.err("a set ranges within 0..255")
            return self.declare(SetDecl(name=name, member=None, lo=lo, hi=hi))
        member = self.expect("id")
        if member == "Boolean":
            return self.declare(SetDecl(name=name, member="Boolean", lo=0, hi=1))
        if self.enum(member) is None:
            self.err(f"set {name}: {member} is not an enumeration of this file")
        n = len(self.enum(member).values)
        if n > 256:
            self.err("a set has at most 256 members")
        return self.declare(SetDecl(name=name, member=member, lo=0, hi=n - 1))

    def p_type(self):
        if self.accept("id", "interface"):
            return Type("intf", self.expect("id"))
        if self.accept("id", "class"):
            return Type("cls", self.expect("id"))
        if self.accept("id", "callback"):
            return Type("cb", self.expect("id"))
        if self.accept("id", "array"):
            if self.accept("op", "["):
                k, v, _ = self.peek()
                if k == "num":
                    lo, hi = self.p_range()
                    index = Index(lo, hi)
                else:
                    ename = self.expect("id")
                    if self.enum(ename) is None:
                        self.err(f"{ename} is not an enumeration of this file")
                    index = Index(enum=ename)
                self.expect("op", "]")
                self.expect("id", "of")
                return Type("static", elem=self.p_type(), index=index)
            self.expect("id", "of")
            return Type("dyn", elem=self.p_type())
        return Type("name", self.expect("id"))

    def p_record(self):
        self.next()
        name = self.expect("id")
        self.expect("op", "{")
        fields = []
        while not self.accept("op", "}"):
            fname = self.expect("id")
            self.expect("op", ":")
            line = self.peek()[2]
            ftype = self.p_type()
            self.check_type(ftype, line)
            if ftype.innermost().is_reference():
                self.err("interfaces and objects travel as parameters only", line)
            if any(f == fname for f, _ in fields):
                self.err(f"record {name} repeats the field {fname}")
            fields.append((fname, ftype))
            self.accept("op", ";")
        return self.declare(RecordDecl(name=name, fields=fields))

    def check_type(self, t, line):
        if t.is_reference():
            return  # declared in C++ (a header named by `use`) or in this file
        if t.kind == "name":
            if t.name not in BUILTINS and t.name not in self.names and not self.uses:
                self.err(f"unknown type {t.name}", line)
        else:
            self.check_type(t.elem, line)

    def p_class(self):
        abstract = self.accept("id", "abstract")
        kw = self.expect("id")
        if kw not in ("class", "exception"):
            self.err("expected class or exception")
        name = self.expect("id")
        parent = None
        if not self.accept("id", "root"):
            self.expect("op", ":")
            parent = self.expect("id")
        intfs = []
        if self.accept("id", "implements"):
            intfs.append(self.expect("id"))
            while self.accept("op", ","):
                intfs.append(self.expect("id"))
        self.declare(ClassDecl(name=name, family=kw, parent=parent, abstract=abstract, interfaces=intfs))

    def p_method(self):
        kind = self.expect("id")
        if kind not in ("procedure", "function"):
            self.err("expected procedure or function")
        mname = self.expect("id")
        params = []
        if self.accept("op", "("):
            while not self.accept("op", ")"):
                mode = "value"
                k, v, _ = self.peek()
                if k == "id" and v in ("const", "var", "out"):
                    mode = v
                    self.next()
                pname = self.expect("id")
                self.expect("op", ":")
                line = self.peek()[2]
                openarr = self.accept("id", "open")
                ptype = self.p_type()
                if openarr and ptype.kind != "dyn":
                    self.err("open applies to 'array of T'")
                if openarr:
                    ptype = Type("open", elem=ptype.elem)
                self.check_type(ptype, line)
                if pname in [q.name for q in params] or pname == "Result":
                    self.err(f"{mname} repeats the parameter {pname}")
                params.append(Param(mode, pname, ptype))
                if not self.accept("op", ";"):
                    self.expect("op", ")")
                    break
        result = None
        if kind == "function":
            self.expect("op", ":")
            line = self.peek()[2]
            result = self.p_type()
            self.check_type(result, line)
        auth = 0
        if self.accept("id", "authorisations"):
            auth = self.expect("num")
        self.accept("op", ";")
        return Method(mname, params, result, auth)

    def p_interface(self):
        # [multicast] interface IName : IParent "{GUID}" { procedure|function Name(params)[: Type] [authorisations N] }
        multicast = self.accept("id", "multicast")
        if multicast:
            self.expect("id", "interface")
        else:
            self.next()
        name = self.expect("id")
        self.expect("op", ":")
        parent = self.expect("id")
        if parent != "IInterface" and not isinstance(self.names.get(parent), InterfaceDecl):
            self.err(f"interface {name}: {parent} is not an interface of this file")
        guid = self.expect("str")
        if not re.fullmatch(r"\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}", guid):
            self.err(f"interface {name}: bad GUID {guid!r}")
        self.expect("op", "{")
        methods = []
        while not self.accept("op", "}"):
            m = self.p_method()
            if m.name in [x.name for x in methods]:
                self.err(f"interface {name} repeats the method {m.name}")
            methods.append(m)
        self.declare(InterfaceDecl(name=name, parent=parent, guid=guid, methods=methods, multicast=multicast))


# --- C++ names of the declared types

RAW_SIZES = {"bool": 1, "int8_t": 1, "uint8_t": 1, "char": 1, "int16_t": 2, "uint16_t": 2, "char16_t": 2,
             "int32_t": 4, "uint32_t": 4, "int64_t": 8, "uint64_t": 8}
ORD_SIZES = {"otUByte": 1, "otSByte": 1, "otUWord": 2, "otSWord": 2, "otULong": 4, "otSLong": 4}


def cxx_type(p, t):
    if t.kind in ("intf", "cb"):
        return f"TRef<{t.name}>"
    if t.kind == "cls":
        return f"{t.name}*"
    if t.kind == "name":
        return BUILTINS[t.name][0] if t.name in BUILTINS else t.name
    if t.kind == "dyn":
        return f"std::vector<{cxx_type(p, t.elem)}>"
    return f"std::array<{cxx_type(p, t.elem)}, {index_count(p, t.index)}>"


def param_cxx(p, t):
    if t.kind == "open":
        return f"TTableauOuvert<{cxx_type(p, t.elem)}>"
    return cxx_type(p, t)


def index_count(p, index):
    if index.enum is None:
        return index.hi - index.lo + 1
    return len(p.enum(index.enum).values)


def ord_type(lo, hi):
    if lo >= 0:
        return "otUByte" if hi <= 255 else "otUWord" if hi <= 65535 else "otULong"
    return "otSByte" if lo >= -128 and hi <= 127 else "otSWord" if lo >= -32768 and hi <= 32767 else "otSLong"


def ord_size(lo, hi):
    """Bytes of the ordinal type of a range: -128..255 needs a signed word, two bytes."""
    return ORD_SIZES[ord_type(lo, hi)]


def all_methods(p, name):
    """Own methods of an interface after those of its ancestors declared in the file (from index 3)."""
    if name == "IInterface":
        return []
    d = p.names[name]
    return all_methods(p, d.parent) + d.methods


def by_value_const(p, t):
    """Floating-point values and open arrays go by value under const."""
    return t.kind == "open" or (t.kind == "name" and cxx_type(p, t) in ("float", "double", "TDateTime"))


def is_set(p, t):
    return t.kind == "name" and isinstance(p.names.get(t.name), SetDecl)


def is_enum_or_set(p, t):
    return t.kind == "name" and isinstance(p.names.get(t.name), (EnumDecl, SetDecl))


def arg_decl(p, mode, name, t):
    if t.kind == "open":
        return f"std::span<const {cxx_type(p, t.elem)}> {name}"
    ct = cxx_type(p, t)
    if t.kind in ("intf", "cb") and mode not in ("var", "out"):
        return f"{t.name}* {name}"
    if t.kind == "cls" and mode not in ("var", "out"):
        return f"{ct} {name}"
    if mode in ("var", "out"):
        return f"{ct}& {name}"
    if ct in SCALAR_INIT or is_enum_or_set(p, t):
        return f"{ct} {name}"
    return f"const {ct}& {name}"


def args_decl(p, m):
    return ", ".join(arg_decl(p, q.mode, q.name, q.type) for q in m.params)


def result_cxx(p, m):
    return cxx_type(p, m.result) if m.result else "void"


def serialiser_expr(p, t):
    if t.kind == "open":
        return f"Ouvert<{cxx_type(p, t.elem)}>({serialiser_expr(p, t.elem)})"
    if t.kind == "dyn":
        return f"Dynamique<{cxx_type(p, t.elem)}>({serialiser_expr(p, t.elem)})"
    if t.kind == "static":
        return f"Fixe<{cxx_type(p, t.elem)}, {index_count(p, t.index)}>({serialiser_expr(p, t.elem)})"
    if t.kind == "intf":
        return f"Interface<{t.name}>()"
    if t.kind == "cb" and t.name == "IFabriqueProgression":
        # A progress factory travels as its asynchronous form (communication/FabriqueProgression.h).
        return "std::make_shared<TSerialisateurFabriqueProgression>()"
    if t.kind == "cb":
        return f"std::make_shared<TSerialisateurParametreCallback<{t.name}>>()"
    if t.kind == "cls":
        return f"Objet<{t.name}>(CLS_{t.name})"
    n = t.name
    ct = cxx_type(p, t)
    if ct in RAW_SIZES:
        return f"Raw({RAW_SIZES[ct]}, -1)"
    if ct == "float":
        return "Flottant(4)"
    if ct in ("double", "TDateTime"):
        return "Flottant(8)"
    if ct == "String":
        return "Chaine()"
    if ct == "TGUID":
        return "Raw(16, 4)"
    if ct == "TBytes":
        return "Octets()"
    d = p.names.get(n)
    if isinstance(d, EnumDecl):
        return f"Raw({d.size}, -1)"
    if isinstance(d, SetDecl):
        return f"Raw(sizeof({n}), 1)"
    if isinstance(d, RecordDecl):
        fields = ", ".join(f'{{u"{f}", static_cast<int32_t>(offsetof({n}, {f})), {serialiser_expr(p, ft)}}}'
                           for f, ft in d.fields)
        return f"Record<{n}>({{{fields}}})"
    raise DeclError(f"type {n} cannot travel in a remote call")


def modes_expr(p, mode, t):
    decl = {"value": "dpValeur", "const": "dpConst", "var": "dpVar", "out": "dpOut", "result": "dpResultat"}[mode]
    return (f"ModesDeclares(TypeDeclarationParametre::{decl}, {str(by_value_const(p, t)).lower()}, "
            f"{str(is_set(p, t)).lower()})")


def uses_callbacks(p, name=None):
    def has(t):
        return t is not None and ((t.kind == "cb" and name in (None, t.name))
                                  or (t.kind in ("dyn", "open", "static") and has(t.elem)))
    return any(has(q.type) or has(m.result)
               for d in p.types if isinstance(d, InterfaceDecl)
               for m in d.methods for q in m.params)


# --- the files' beginnings

SERIALISER_HELPERS = """
// Parameter serialisers of the declared interfaces, shared by their descriptions
// (once per compilation: several generated files may share one unity batch).
#ifndef ORVIK_SERIALISEURS_GENERES
#define ORVIK_SERIALISEURS_GENERES
namespace serialiseurs_generes {
[[maybe_unused]] inline TRefSerialisateur Raw(int32_t ATaille, int32_t AAlignement) {
  return std::make_shared<TSerialisateurParametreRaw>(ATaille, AAlignement);
}
[[maybe_unused]] inline TRefSerialisateur Flottant(int32_t ATaille) {
  return std::make_shared<TSerialisateurParametreFlottant>(ATaille);
}
[[maybe_unused]] inline TRefSerialisateur Chaine() { return std::make_shared<TSerialisateurParametreString>(); }
[[maybe_unused]] inline TRefSerialisateur Octets() {
  return std::make_shared<TSerialisateurParametreTableauDynamique<uint8_t, TBytes>>(Raw(1, -1));
}
template <class T>
TRefSerialisateur Dynamique(TRefSerialisateur AElements) {
  return std::make_shared<TSerialisateurParametreTableauDynamique<T>>(std::move(AElements));
}
template <class T>
TRefSerialisateur Ouvert(TRefSerialisateur AElements) {
  return std::make_shared<TSerialisateurParametreTableauOuvert<T>>(std::move(AElements));
}
template <class T, size_t N>
TRefSerialisateur Fixe(TRefSerialisateur AElements) {
  return std::make_shared<TSerialisateurParametreTableauTailleFixe<T, N>>(std::move(AElements));
}
template <class I>
TRefSerialisateur Interface() {
  return std::make_shared<TSerialisateurParametreInterface<I>>();
}
template <class C>
TRefSerialisateur Objet(const TClasse& AClasse) {
  return std::make_shared<TSerialisateurParametreObject<C>>(AClasse);
}
template <class T>
TRefSerialisateur Record(std::vector<TInfoChampRecord> AChamps) {
  return std::make_shared<TSerialisateurParametreRecord<T>>(std::move(AChamps));
}
}  // namespace serialiseurs_generes
#endif"""


def has_interfaces(p):
    return any(isinstance(d, InterfaceDecl) for d in p.types)


def emit_header_prologue(p, base, h):
    h.append(f"// Generated from {base}.decl by tools/orvik_declarations.py: do not edit.")
    h.append("#pragma once")
    h.append("")
    h.append("#include <array>")
    h.append("#include <cstdint>")
    h.append("#include <vector>")
    h.append("")
    h.append('#include "serialization/Classe.h"')
    h.append('#include "serialization/TypeInfo.h"')
    if has_interfaces(p):
        h.append('#include "base/ObjetInterfacable.h"')
        h.append('#include "communication/Invocation.h"')
    for u in p.uses:
        h.append(f'#include "{u}"')


def emit_source_prologue(p, base, c):
    c.append(f"// Generated from {base}.decl by tools/orvik_declarations.py: do not edit.")
    c.append(f'#include "{base}.gen.h"')
    c.append("")
    c.append("#include <cstddef>")
    c.append("#include <type_traits>")
    c.append("")
    for inc in p.includes:
        c.append(f'#include "{inc}"')
    c.append("")
    c.append("// offsetof on records holding strings and arrays: the layouts are plain.")
    c.append('#pragma GCC diagnostic ignored "-Winvalid-offsetof"')
    if any(isinstance(d, InterfaceDecl) and d.multicast for d in p.types):
        c.append('#include "communication/InvocationMultiple.h"')
    if uses_callbacks(p):
        c.append('#include "communication/Callbacks.h"')
    if uses_callbacks(p, "IFabriqueProgression"):
        c.append('#include "communication/FabriqueProgression.h"')
    if has_interfaces(p):
        c.append(SERIALISER_HELPERS)


# --- type descriptions

def emit_attributes(d, c):
    """The attribute table of a type, if any; returns the field that points at it."""
    if not d.attrs:
        return ""
    parts = []
    for kind, cls in d.attrs:
        if kind == "DefaultComparer":
            parts.append(f".Comparateur = &{cls}::GetComparateur")
        elif kind == "DefaultSerializer":
            parts.append(f".Serialiseur = &{cls}::GetSerialiseur")
        else:
            parts.append(f".StringRepr = &{cls}::Instance")
    sym = f"CAttributs_{d.name}"
    c.append("")
    c.append(f"static const TAttributsType {sym}{{{', '.join(parts)}}};")
    return f", .Attributs = &{sym}"


def emit_enum(p, d, h, c, attr_field):
    width = {1: "uint8_t", 2: "uint16_t", 4: "uint32_t"}[d.size]
    n = d.name
    h.append("")
    if not d.extern:
        h.append(f"enum class {n} : {width} {{ {', '.join(d.values)} }};")
        if not d.scoped:
            h.append(f"using enum {n};")
    h.append(f"extern const TTypeInfo TI_{n};")
    h.append(f"ORVIK_TYPEINFO({n}, TI_{n})")
    c.append("")
    if d.extern:
        c.append(f"static_assert(sizeof({n}) == {d.size});")
        for i, v in enumerate(d.values):
            c.append(f"static_assert(static_cast<int64_t>({n}::{v}) == {i});")
    names = ", ".join(f'u"{v}"' for v in d.values)
    c.append(f"static constexpr const char16_t* CNoms_{n}[] = {{{names}}};")
    ot = {1: "otUByte", 2: "otUWord", 4: "otULong"}[d.size]
    c.append(f"constinit const TTypeInfo TI_{n}{{.Kind = tkEnumeration, .Nom = u\"{n}\", .Taille = {d.size}, "
             f".OrdType = {ot}, .MinValue = 0, .MaxValue = {len(d.values) - 1}, .NomsValeurs = CNoms_{n}"
             f"{attr_field}}};")


def emit_set(p, d, h, c, attr_field):
    n, lo, hi = d.name, d.lo, d.hi
    if d.member is None:
        member_cxx, member_ti = "int32_t", f"&TI_{n}_Membre"
        c.append("")
        c.append(f"static constinit const TTypeInfo TI_{n}_Membre{{.Kind = tkInteger, .Nom = u\"\", .Taille = 1, "
                 f".OrdType = otUByte, .MinValue = {lo}, .MaxValue = {hi}}};")
    else:
        m = d.member
        member_cxx = BUILTINS[m][0] if m in BUILTINS else m
        member_ti = f"&{BUILTINS[m][1]}" if m in BUILTINS else f"&TI_{m}"
    h.append("")
    if not d.extern:
        h.append(f"struct {n} : TEnsemble<{member_cxx}, {lo}, {hi}> {{")
        h.append("  using TEnsemble::TEnsemble;")
        h.append("};")
    h.append(f"extern const TTypeInfo TI_{n};")
    h.append(f"ORVIK_TYPEINFO({n}, TI_{n})")
    c.append("")
    c.append(f"static_assert(sizeof({n}) == StockageEnsemble({lo}, {hi}));")
    c.append(f"constinit const TTypeInfo TI_{n}{{.Kind = tkSet, .Nom = u\"{n}\", .Taille = sizeof({n}), "
             f".TypeBase = {member_ti}{attr_field}}};")


def field_description(p, t, owner, anon):
    """Description of a field type; anonymous descriptions (arrays, their ranges) go to `anon`."""
    if t.kind == "name":
        return f"&{BUILTINS[t.name][1]}" if t.name in BUILTINS else f"&TI_{t.name}"
    sym = f"TI_{owner}"
    ct = cxx_type(p, t)
    if t.kind == "dyn":
        elem = field_description(p, t.elem, owner + "_E", anon)
        anon.append(f"constinit const TTypeInfo {sym}{{.Kind = tkDynArray, .Nom = u\"\", .Taille = sizeof({ct}), "
                    f".TypeBase = {elem}, .Tableau = &OperationsTableau<{ct}>}};")
        return f"&{sym}"
    index = t.index
    if index.enum is None:
        isym = f"TI_{owner}_I"
        anon.append(f"constinit const TTypeInfo {isym}{{.Kind = tkInteger, .Nom = u\"\", .Taille = "
                    f"{ord_size(index.lo, index.hi)}, .OrdType = {ord_type(index.lo, index.hi)}, "
                    f".MinValue = {index.lo}, .MaxValue = {index.hi}}};")
        iref = f"&{isym}"
    else:
        iref = f"&TI_{index.enum}"
    elem = field_description(p, t.elem, owner + "_E", anon)
    anon.append(f"constinit const TTypeInfo {sym}{{.Kind = tkArray, .Nom = u\"\", .Taille = sizeof({ct}), "
                f".TypeBase = {elem}, .TypeIndex = {iref}, .NombreElements = {index_count(p, index)}}};")
    return f"&{sym}"


def emit_record(p, d, h, c, attr_field):
    n = d.name
    h.append("")
    if not d.extern:
        h.append(f"struct {n} {{")
        for fname, ftype in d.fields:
            ct = cxx_type(p, ftype)
            init = "{}" if (ct in SCALAR_INIT or ftype.kind != "name" or ftype.name in p.names) else ""
            h.append(f"  {ct} {fname}{init};")
        h.append("};")
    h.append(f"extern const TTypeInfo TI_{n};")
    h.append(f"ORVIK_TYPEINFO({n}, TI_{n})")
    anon, rows = [], []
    for fname, ftype in d.fields:
        ref = field_description(p, ftype, f"{n}_{fname}", anon)
        rows.append(f'    {{u"{fname}", offsetof({n}, {fname}), {ref}}},')
    c.append("")
    if d.extern:
        for fname, ftype in d.fields:
            c.append(f"static_assert(std::is_same_v<decltype({n}::{fname}), {cxx_type(p, ftype)}>);")
    for a in anon:
        c.append("static " + a)
    if rows:
        c.append(f"static const TChampInfo CChamps_{n}[] = {{")
        c.extend(rows)
        c.append("};")
    champs = f".Champs = CChamps_{n}, .NombreChamps = {len(rows)}" if rows else ".NombreChamps = 0"
    c.append(f"constinit const TTypeInfo TI_{n}{{.Kind = tkRecord, .Nom = u\"{n}\", .Taille = sizeof({n}), "
             f"{champs}{attr_field}}};")


def emit_class(p, d, h, c, attr_field):
    n, fam = d.name, d.family
    ref_type = "TClasseObjetSerialisable" if fam == "class" else "TClasseExceptionSerialisable"
    h.append("")
    h.append(f"class {n};")
    h.append(f"extern const {ref_type} CLS_{n};")
    c.append("")
    root = "TObjetSerialisable" if fam == "class" else "EExceptionSerialisable"
    c.append(f"static_assert(std::is_base_of_v<{root}, {n}>);")
    if d.parent and d.parent != root:
        c.append(f"static_assert(std::is_base_of_v<{d.parent}, {n}>);")
    for i in d.interfaces:
        c.append(f"static_assert(std::is_base_of_v<{i}, {n}>);")
    parent = f"&CLS_{d.parent}" if d.parent else "nullptr"
    iids = f"&DeclareIIDs<{', '.join(d.interfaces)}>" if d.interfaces else "nullptr"
    if d.abstract:
        factory = "nullptr"
    elif fam == "class":
        factory = f"[](bool AAutoLiberation) -> TObjetSerialisable* {{ return Nouveau<{n}>(AAutoLiberation); }}"
    else:
        factory = f"[](const String& AMessage) -> EExceptionSerialisable* {{ return new {n}(AMessage); }}"
    c.append(f"constinit const {ref_type} CLS_{n}{{{{u\"{n}\", {parent}, &{n}::DeclarerMetaInfo, {iids}}},")
    c.append(f"    {factory}}};")
    c.append(f"const TClasse& {n}::ClassType() const {{ return CLS_{n}; }}")
    if fam == "exception":
        c.append(f"String {n}::ClassName() const {{ return CLS_{n}.Nom; }}")


# --- interfaces: struct, proxy, description, fan-out, dispatcher

def emit_interface_struct(p, d, h):
    """The C++ interface with its own methods, and the accessors of its description and dispatcher."""
    n = d.name
    h.append("")
    h.append(f"struct {n} : {d.parent} {{")
    h.append(f'  ORVIK_INTERFACE({n}, {d.parent}, "{d.guid}")')
    for m in d.methods:
        h.append(f"  virtual {result_cxx(p, m)} {m.name}({args_decl(p, m)}) = 0;")
    h.append("};")
    h.append(f"// Description of {n} (method indexes are the interface's table, own methods from 3).")
    h.append(f"const TInfoServiceInvocable& InfoService_{n}();")
    h.append(f"// Server side: replays a call on an implementation of {n}.")
    h.append(f"const TDispatcheurServiceInvocable& Dispatcheur_{n}();")


def emit_proxy_class(p, d, h):
    """The client proxy's class and the interface's description traits."""
    n = d.name
    h.append(f"// Client side: each method builds its argument frame and calls the invoker.")
    h.append(f"class TProxy_{n} : public TImplemente<TObjetInterfacable, {n}> {{")
    h.append(" public:")
    h.append(f"  TProxy_{n}(bool AAutoLiberation, TInvocateur& AInvocateur)")
    h.append(f"      : TImplemente(AAutoLiberation), FProxy(InfoService_{n}(), AInvocateur) {{}}")
    h.append(f"  TProxy_{n}(bool AAutoLiberation, std::shared_ptr<TInvocateur> AInvocateur)")
    h.append(f"      : TImplemente(AAutoLiberation), FProxy(InfoService_{n}(), std::move(AInvocateur)) {{}}")
    for m in all_methods(p, n):
        h.append(f"  {result_cxx(p, m)} {m.name}({args_decl(p, m)}) override;")
    h.append("")
    h.append(" private:")
    h.append("  TProxyClient FProxy;")
    h.append("};")
    h.append("template <>")
    h.append(f"struct TDescriptionInterface<{n}> {{")
    h.append(f"  static const TDispatcheurServiceInvocable& Dispatcheur() {{ return Dispatcheur_{n}(); }}")
    h.append(f"  using TypeProxy = TProxy_{n};")
    h.append("};")


def emit_description(p, d, c):
    """InfoService_<I>: every method of the table from index 3 with its parameters' serialisers."""
    n = d.name
    methods = all_methods(p, n)
    c.append("")
    c.append(f"const TInfoServiceInvocable& InfoService_{n}() {{")
    c.append("  static const TInfoServiceInvocable LInfo = [] {")
    # Declarations, not a using-directive: they hide a file-level helper of the
    # same name that a unity batch may put beside this file.
    c.append("    using serialiseurs_generes::Raw, serialiseurs_generes::Flottant, serialiseurs_generes::Chaine,")
    c.append("        serialiseurs_generes::Octets, serialiseurs_generes::Dynamique, serialiseurs_generes::Ouvert,")
    c.append("        serialiseurs_generes::Fixe, serialiseurs_generes::Interface, serialiseurs_generes::Objet,")
    c.append("        serialiseurs_generes::Record;")
    c.append("    TInfoServiceInvocable i;")
    c.append(f'    i.GuidService = "{d.guid}"_guid;')
    c.append(f'    i.NomService = u"{n}";')
    c.append(f"    i.DimensionnerMethodes({3 + len(methods)});")
    for k, m in enumerate(methods):
        c.append("    {")
        c.append(f"      TInfoMethodeServiceInvocable& m = i.Methodes[{3 + k}];")
        c.append(f'      m.Nom = u"{m.name}";')
        if m.auth:
            c.append(f"      m.AutorisationsSpeciales = {m.auth};")
        if m.result:
            c.append("      m.AvecValeurRetour = true;")
            c.append(f'      AjouterParametre(m, u"Result", {modes_expr(p, "result", m.result)}, '
                     f"{serialiser_expr(p, m.result)});")
        for q in m.params:
            c.append(f'      AjouterParametre(m, u"{q.name}", {modes_expr(p, q.mode, q.type)}, '
                     f'{serialiser_expr(p, q.type)});')
        c.append("      m.CalculerDisposition();")
        c.append("    }")
    c.append("    return i;")
    c.append("  }();")
    c.append("  return LInfo;")
    c.append("}")


def frame_method(p, m, qualifier, call, suffix):
    """A method that builds its argument frame (result and argument addresses) and hands it to `call`."""
    res = result_cxx(p, m)
    out = [f"{res} {qualifier}{m.name}({args_decl(p, m)}){suffix} {{"]
    slots = []
    if m.result:
        out.append(f"  {res} LResultat{{}};")
        slots.append("&LResultat")
    for q in m.params:
        if q.type.kind == "open":
            out.append(f"  {param_cxx(p, q.type)} L{q.name};")
            out.append(f"  L{q.name}.Vue = {q.name};")
            slots.append(f"&L{q.name}")
        elif q.type.kind in ("intf", "cb") and q.mode not in ("var", "out"):
            out.append(f"  TRef<{q.type.name}> L{q.name}({q.name});")
            slots.append(f"&L{q.name}")
        else:
            slots.append(f"const_cast<void*>(static_cast<const void*>(&{q.name}))")
    if slots:
        out.append(f"  void* const LCadre[] = {{{', '.join(slots)}}};")
        out.append("  " + call % "LCadre")
    else:
        out.append("  " + call % "nullptr")
    if m.result:
        out.append("  return LResultat;")
    out.append("}")
    return out


def emit_proxy_methods(p, d, c):
    """The client proxy's methods: each hands its frame to the remote invoker."""
    for k, m in enumerate(all_methods(p, d.name)):
        c.append("")
        c.extend(frame_method(p, m, f"TProxy_{d.name}::", f"FProxy.InvoquerDistant({3 + k}, %s);", ""))


def emit_fan_out(p, d, c):
    """The fan-out object of a multicast interface's multiple invokers."""
    n = d.name
    c.append(f"// Fan-out object of the multiple invokers of {n}: each call goes to every subscriber.")
    c.append(f"class TConcentrateurMultiple_{n} final : public TImplemente<TConcentrateurInvocateurMultiple, {n}> {{")
    c.append(" public:")
    c.append("  using TImplemente::TImplemente;")
    c.append(f"  IInterface* InterfaceGeneree() override {{ return static_cast<{n}*>(this); }}")
    for k, m in enumerate(all_methods(p, n)):
        c.extend("  " + line if line else line
                 for line in frame_method(p, m, "", f"Diffuser({3 + k}, %s);", " override"))
    c.append("};")
    c.append("")


def replay_call(p, m):
    """The call of m on the service from a frame, result stored in slot 0."""
    args = []
    base = 1 if m.result else 0
    for j, q in enumerate(m.params):
        slot = f"ACadre[{base + j}]"
        if q.type.kind == "open":
            args.append(f"static_cast<{param_cxx(p, q.type)}*>({slot})->Vue")
        elif q.type.kind in ("intf", "cb") and q.mode not in ("var", "out"):
            args.append(f"static_cast<{cxx_type(p, q.type)}*>({slot})->Get()")
        else:
            args.append(f"*static_cast<{cxx_type(p, q.type)}*>({slot})")
    call = f"s->{m.name}({', '.join(args)})"
    if m.result:
        call = f"*static_cast<{cxx_type(p, m.result)}*>(ACadre[0]) = " + call
    return call


def emit_dispatcher(p, d, c):
    """The server side: replays a call on an implementation (and makes the fan-out of a multicast)."""
    n = d.name
    methods = all_methods(p, n)
    c.append(f"class TDispatcheur_{n} final : public TDispatcheurServiceInvocable {{")
    c.append(" public:")
    c.append(f"  const TInfoServiceInvocable& InfoService() const override {{ return InfoService_{n}(); }}")
    c.append("  bool DonneInterface(IInterface* AService) const override {")
    c.append(f"    return Supports<{n}>(AService).Get() != nullptr;")
    c.append("  }")
    c.append("  TRef<IInterface> CreerProxyClient(std::shared_ptr<TInvocateur> AInvocateur) const override {")
    c.append(f"    return TRef<IInterface>(static_cast<{n}*>(Nouveau<TProxy_{n}>(true, std::move(AInvocateur))));")
    c.append("  }")
    c.append("  void AppelerMethode(IInterface* AService, int32_t AIndice, TypeCadreAppel ACadre) const override {")
    c.append(f"    TRef<{n}> s = Comme<{n}>(AService);")
    c.append("    Rejouer(s.Get(), AIndice, ACadre);")
    c.append("  }")
    if d.multicast:
        c.append("  TConcentrateurInvocateurMultiple* CreerConcentrateurMultiple(TObjInvocateurMultiple* AProprietaire) "
                 "const override {")
        c.append(f"    return Nouveau<TConcentrateurMultiple_{n}>(AProprietaire);")
        c.append("  }")
        c.append("  TObjInvocateurMultiple* CreerInvocateurMultiple(TypeGestionExceptionInvocationMultiple AGestion, "
                 "TPileInvocationsMultiples* APile,")
        c.append("                                                  bool APossedePile) const override {")
        c.append(f"    return Nouveau<TObjInvocateurMultipleInterface<{n}>>(true, *this, AGestion, APile, APossedePile);")
        c.append("  }")
    c.append("  void Rejouer(IInterface* AInterface, int32_t AIndice, TypeCadreAppel ACadre) const override {")
    c.append(f"    {n}* s = static_cast<{n}*>(AInterface);")
    if not any(m.params or m.result for m in methods):
        c.append("    (void)ACadre;  // no method has arguments")
    c.append("    switch (AIndice) {")
    for k, m in enumerate(methods):
        c.append(f"      case {3 + k}:")
        c.append(f"        {replay_call(p, m)};")
        c.append("        return;")
    c.append("      default:")
    c.append('        throw EInvocationRefusee(Format(u"Méthode %d inconnue du service %s", AIndice, '
             'InfoService().NomService));')
    c.append("    }")
    c.append("  }")
    c.append("};")
    c.append("}  // namespace")
    c.append("")
    c.append(f"const TDispatcheurServiceInvocable& Dispatcheur_{n}() {{")
    c.append(f"  static const TDispatcheur_{n} LDispatcheur;")
    c.append("  return LDispatcheur;")
    c.append("}")


def emit_interface(p, d, h, c, attr_field):
    emit_interface_struct(p, d, h)
    emit_proxy_class(p, d, h)
    emit_description(p, d, c)
    emit_proxy_methods(p, d, c)
    c.append("")
    c.append("namespace {")
    if d.multicast:
        emit_fan_out(p, d, c)
    emit_dispatcher(p, d, c)


EMITTERS = {EnumDecl: emit_enum, SetDecl: emit_set, RecordDecl: emit_record, ClassDecl: emit_class,
            InterfaceDecl: emit_interface}


def generate(p, base):
    h, c = [], []
    emit_header_prologue(p, base, h)
    emit_source_prologue(p, base, c)
    for d in p.types:
        if d.imported:
            continue
        attr_field = emit_attributes(d, c)
        EMITTERS[type(d)](p, d, h, c, attr_field)
    return "\n".join(h) + "\n", "\n".join(c) + "\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        print("usage: orvik_declarations.py FILE.decl OUTDIR", file=sys.stderr)
        return 2
    src, outdir = argv[1], argv[2]
    base = os.path.splitext(os.path.basename(src))[0]
    with open(src, encoding="utf-8") as f:
        text = f.read()
    try:
        p = Parser(text, src).parse()
        h, c = generate(p, base)
    except DeclError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    os.makedirs(outdir, exist_ok=True)
    write_if_changed(os.path.join(outdir, base + ".gen.h"), h)
    write_if_changed(os.path.join(outdir, base + ".gen.cpp"), c)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
