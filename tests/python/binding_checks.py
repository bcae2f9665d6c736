"""What the binding tests compare the generated bindings with: a second, independent reading of
the headers (regular expressions over the text instead of the generator's C parser, so that a
fault in one shows up as a disagreement with the other), and the C compiler's own view of the
structs' layout."""
import ctypes
import os
import re
import subprocess
import tempfile

PROJECT_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEADERS = {
    "capi": os.path.join(PROJECT_DIR, "physics", "api", "ZoPhysics.h"),
    "audioshim": os.path.join(PROJECT_DIR, "sound", "AudioShim.h"),
}

_TYPE_WORDS = {"const", "volatile", "unsigned", "signed", "char", "short", "int", "long", "float", "double",
               "void", "struct", "union", "enum", "_Bool"}


def _without_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def _split_top_level(text):
    parts, depth, current = [], 0, ""
    for character in text:
        if character == "," and depth == 0:
            parts.append(current)
            current = ""
            continue
        depth += {"(": 1, ")": -1}.get(character, 0)
        current += character
    parts.append(current)
    return [part.strip() for part in parts if part.strip()]


class Header:
    """What a header declares: functions {name: (result text, [parameter texts])}, callback
    typedefs {name: (result text, [parameter texts])}, struct names and plain type aliases."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as source:
            text = _without_comments(source.read())
        # the preprocessor's lines are not declarations
        text = "\n".join(line for line in text.split("\n") if not line.lstrip().startswith("#"))
        self.functions = {}
        for match in re.finditer(r"\b(?:ZO_API|AUDIOSHIM_API)\s+([^;{}]*?)\b(\w+)\s*\(([^;]*)\)\s*;", text):
            self.functions[match.group(2)] = (match.group(1).strip(), self._parameters(match.group(3)))
        self.callbacks = {}
        for match in re.finditer(r"\btypedef\s+([^;{}(]+?)\(\s*\*\s*(\w+)\s*\)\s*\(([^;]*)\)\s*;", text):
            self.callbacks[match.group(2)] = (match.group(1).strip(), self._parameters(match.group(3)))
        self.structs = set(re.findall(r"\bstruct\s+(\w+)", text))
        self.aliases = dict((alias, target) for target, alias in
                            re.findall(r"\btypedef\s+(\w+)\s+(\w+)\s*;", text))

    @staticmethod
    def _parameters(text):
        parameters = _split_top_level(text)
        return [] if parameters == ["void"] else parameters

    def kind(self, declaration):
        """The kind of a declared type (a parameter's name, if any, is left out): ("pointer",),
        ("void",), ("float", bytes), ("int", bytes, signed) or ("struct", name)."""
        tokens = re.findall(r"\w+|\*", declaration)
        known_names = _TYPE_WORDS | self.structs | set(self.aliases) | set(self.callbacks)
        if len(tokens) > 1 and tokens[-1] not in known_names and tokens[-1] != "*":
            tokens = tokens[:-1]  # the parameter's name
        if "*" in tokens or any(token in self.callbacks for token in tokens):
            return ("pointer",)
        words = [self.aliases.get(token, token) for token in tokens if token not in ("const", "volatile", "struct")]
        if words == ["void"]:
            return ("void",)
        if words == ["float"]:
            return ("float", 4)
        if words == ["double"]:
            return ("float", 8)
        if len(words) == 1 and words[0] in self.structs:
            return ("struct", words[0])
        if "char" in words:
            size = 1
        elif "short" in words:
            size = 2
        elif words.count("long") == 2:
            size = 8
        elif "long" in words:
            size = ctypes.sizeof(ctypes.c_long)
        else:
            size = 4
        return ("int", size, "unsigned" not in words)


def ctypes_kind(python_type):
    """The same kinds for a ctypes type."""
    if python_type is None:
        return ("void",)
    if python_type in (ctypes.c_void_p, ctypes.c_char_p) or issubclass(python_type, (ctypes._Pointer, ctypes._CFuncPtr)):
        return ("pointer",)
    if python_type in (ctypes.c_float, ctypes.c_double):
        return ("float", ctypes.sizeof(python_type))
    if issubclass(python_type, (ctypes.Structure, ctypes.Union)):
        return ("struct", python_type.__name__)
    return ("int", ctypes.sizeof(python_type), python_type(-1).value < 0)


def _bound_structs(module):
    """The struct and union classes a module defines with fields, by name."""
    for name in sorted(dir(module)):
        value = getattr(module, name)
        if isinstance(value, type) and issubclass(value, (ctypes.Structure, ctypes.Union)) \
                and value.__name__ == name and "_fields_" in value.__dict__:
            yield name, value


def _members(structure_type):
    """The members C knows by name: not bit fields (offsetof cannot take them), not padding."""
    return [field[0] for field in structure_type._fields_ if len(field) == 2 and field[0] != "tail_padding"]


def python_layout(module):
    """Lines "Name size alignment" and "Name.member offset" as ctypes lays the structs out."""
    found = []
    for name, value in _bound_structs(module):
        alignment = max(getattr(value, "_align_", 1), ctypes.alignment(value))
        found.append("{} {} {}".format(name, ctypes.sizeof(value), alignment))
        found += ["{}.{} {}".format(name, member, getattr(value, member).offset) for member in _members(value)]
    return found


def compiler_layout(module, header, standard):
    """The same lines as the C compiler lays the structs out, from a program it builds."""
    lines = ["#include <stddef.h>", "#include <stdio.h>", '#include "{}"'.format(header), "int main(void) {"]
    for name, value in _bound_structs(module):
        kind = "union" if issubclass(value, ctypes.Union) else "struct"
        lines.append('  printf("{1} %zu %zu\\n", sizeof({0} {1}), (size_t)__alignof__({0} {1}));'.format(kind, name))
        for member in _members(value):
            lines.append('  printf("{1}.{2} %zu\\n", offsetof({0} {1}, {2}));'.format(kind, name, member))
    lines += ["  return 0;", "}"]
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "layout.c")
        with open(source, "w") as probe:
            probe.write("\n".join(lines) + "\n")
        program = os.path.join(scratch, "layout")
        subprocess.run([c_compiler(), "-std=" + standard, source, "-o", program], check=True)
        printed = subprocess.run([program], stdout=subprocess.PIPE, universal_newlines=True, check=True)
    return printed.stdout.split("\n")[:-1]


def c_compiler():
    return os.environ.get("ZO_C_COMPILER", "cc")
