"""Refused calls as Python exceptions.

A checked build of the library (its Debug and sanitizer builds) refuses a call that would misuse
the engine, reports the function and the fault to a misuse callback and returns without acting.
The package installs that callback and a check after every bound function of zophysics.capi, so
that a refused call raises MisuseError at the call that made it, through the layer or through
the low-level bindings alike. An unchecked (Release) build reports nothing and gets neither: its
calls stay the bare ctypes calls.
"""
from . import capi


class MisuseError(Exception):
    """The library refused a call: function is its C name, fault what was wrong with it
    ("ZoDynamicObject_SetMass: body is null"). The call changed nothing."""

    __module__ = "zophysics"  # where hosts meet it, and what a traceback names

    def __init__(self, function, fault):
        super().__init__("{}: {}".format(function, fault))
        self.function = function
        self.fault = fault


# The reports of the call in progress. A refused call reports before it returns, so the check
# after it finds its report here; a callback the engine runs inside a call makes its own calls,
# whose reports are taken by their own checks before the outer call returns. (A call refused
# past these bindings, through another ctypes handle on the library, is raised by the next
# bound call.)
_reports = []


def _text(value):
    return value.decode("utf-8", "replace") if value is not None else "?"


def _report(function, fault, user_data):
    # the two texts are the library's and last only for the call: copy them now
    _reports.append((_text(function), _text(fault)))


_sink = capi.ZoMisuseCallBack(_report)  # held here for as long as the library may call it


def _check(result, function, arguments):
    """ctypes' check after each call: raises the report of a refused call, else passes the
    result on."""
    if _reports:
        name, fault = _reports[0]
        del _reports[:]
        raise MisuseError(name, fault)
    return result


def install():
    """Routes a checked library's reports to MisuseError; True when the library is checked.
    Does nothing for an unchecked library, which never reports."""
    if not capi.ZoDiagnostics_IsChecked():
        return False
    capi.ZoDiagnostics_SetMisuseCallBack(_sink, None)
    for entry in capi.FUNCTIONS:
        getattr(capi, entry[0]).errcheck = _check
    return True
