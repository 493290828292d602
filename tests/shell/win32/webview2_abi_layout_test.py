#!/usr/bin/env python3
"""Holds shell/win32/webview2_abi.hpp against the runtime's published layout tables.

A COM call goes through the vtable by index, so a declaration with a method in the wrong
slot, a parameter of the wrong type, a wrong interface identifier or a wrong constant
compiles and then misbehaves on a real runtime, which Wine does not have. The tables
(interfaces.tsv, enums.tsv) hold the runtime's facts; this reads our header, whose
declarations keep to a few regular forms, and checks:

- every declared interface's identifier: the `// {IID}` comment that opens the lines
  directly above its `struct`, and the `kIID_` constant among those lines, if any;
- every slot, placeholders included: the number written beside each method (counted after
  IUnknown's three) follows on from its base, and the runtime has a method of that name
  there, `unused_<Method>` holding the slot of <Method>;
- the return and parameter types of every method that is not a placeholder;
- every constant: a `/// COREWEBVIEW2_...` comment above an `inline constexpr` value, or
  above an `enum class` whose members are that prefix plus their names in capitals.

The compiled check (webview2_abi_test.cpp, under Wine) ties the written slot numbers to
the compiler's layout; this ties them to the runtime's.

Usage: webview2_abi_layout_test.py <webview2_abi.hpp> <folder with the tables> [<header>...]
The further headers declare runtime enums that portable code maps (the web error status);
they are read as part of webview2_abi.hpp.
Exits 77 (a skip) when the tables are not there.
"""
import csv
import re
import sys
from pathlib import Path

SKIP = 77

# Our spelling of a parameter or return type, where it differs from the tables'. A
# 32-bit enum of the runtime is passed as an int (or a UINT32 for a set of flags that uses
# the top bit); an enum class of ours stands for the runtime's enum of that name.
ENUM_SPELLINGS = {'int', 'UINT32'}
OUR_ENUM_CLASSES = {'WebErrorStatus': 'COREWEBVIEW2_WEB_ERROR_STATUS',
                    'ProcessFailedKind': 'COREWEBVIEW2_PROCESS_FAILED_KIND'}
OUR_SPELLINGS = {'PCWSTR': 'LPCWSTR', 'Color': 'COREWEBVIEW2_COLOR'}

GUID = r'[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}'
STRUCT = re.compile(r'^struct (\w+) : (\w+) \{(.*?)\};', re.S | re.M)
METHOD = re.compile(
    r'virtual\s+(\w+)\s+STDMETHODCALLTYPE\s+(\w+)\(([^)]*)\)\s*(?:=\s*0|QUORIX_WEBVIEW2_UNUSED)\s*;'
    r'[ \t]*//[ \t]*(\d+)')
IID_CONSTANT = re.compile(r'inline constexpr IID (\w+)\s*\{\s*([^;]*)\};')
NAMED_CONSTANT = re.compile(r'///\s*(COREWEBVIEW2_\w+)\b[^\n]*\n(?://[^\n]*\n)*'
                            r'inline constexpr \w+ (\w+) = ([^;]+);')
ENUM_CLASS = re.compile(r'///\s*(COREWEBVIEW2_\w+)\b[^\n]*\n(?://[^\n]*\n)*enum class (\w+) : \w+ \{([^}]*)\};')


def load_tables(folder):
    interfaces = {}
    with open(folder / 'interfaces.tsv', newline='') as table:
        for row in csv.DictReader(table, delimiter='\t'):
            interface = interfaces.setdefault(row['interface'], {'iid': row['iid'].upper(), 'base': row['base'],
                                                                   'slots': {}})
            if row['method'] != '-':
                interface['slots'][int(row['vtable_index'])] = row
    enums = {}
    with open(folder / 'enums.tsv', newline='') as table:
        for row in csv.DictReader(table, delimiter='\t'):
            enums[row['name']] = (row['enum'], int(row['value']))
    return interfaces, enums


def iid_text(initializer):
    """The GUID text of an IID initializer: {0x..., 0x..., 0x..., {0x.., ...}}."""
    numbers = [int(part, 16) for part in re.findall(r'0x([0-9A-Fa-f]+)', initializer)]
    if len(numbers) != 11:
        return None
    tail = ''.join(f'{byte:02X}' for byte in numbers[3:])
    return f'{numbers[0]:08X}-{numbers[1]:04X}-{numbers[2]:04X}-{tail[:4]}-{tail[4:]}'


def lines_above(text, position):
    """The comment and IID-constant lines directly above `position`, top first."""
    above = text[:position].split('\n')[:-1]
    block = []
    for line in reversed(above):
        stripped = line.strip()
        if stripped.startswith('//') or stripped.startswith('inline constexpr IID') or stripped.startswith('0x'):
            block.insert(0, line)
        else:
            break
    return '\n'.join(block)


def table_type(text):
    text = re.sub(r'\bconst\s+', '', text).strip()
    return re.sub(r'\s*\*', '*', text)


def our_type(parameter):
    """The type of a declared parameter, its name dropped."""
    words = re.sub(r'\s*\*\s*', '* ', parameter.strip()).split()
    return ''.join(words[:-1]) if len(words) > 1 else ''.join(words)


def type_matches(ours, theirs, enums):
    stars = len(theirs) - len(theirs.rstrip('*'))
    if len(ours) - len(ours.rstrip('*')) != stars:
        return False
    ours, theirs = ours.rstrip('*'), theirs.rstrip('*')
    if ours in OUR_ENUM_CLASSES:
        return OUR_ENUM_CLASSES[ours] == theirs
    if ours in ENUM_SPELLINGS and stars == 0 and theirs in enums:
        return True
    return OUR_SPELLINGS.get(ours, ours) == theirs


def check_interfaces(header, interfaces, enum_types, faults):
    next_slots = {}
    tied_constants = set()
    for struct in STRUCT.finditer(header):
        name, base, body = struct.groups()
        where = name
        if name not in interfaces:
            faults.append(f'{where}: the runtime has no such interface')
            continue
        facts = interfaces[name]
        block = lines_above(header, struct.start())
        opening = re.match(r'\s*// \{(' + GUID + r')\}', block)
        if not opening:
            faults.append(f'{where}: no "// {{IID}}" line opens the lines above it')
        elif opening.group(1).upper() != facts['iid']:
            faults.append(f'{where}: IID {opening.group(1)} is not the runtime\'s {facts["iid"]}')
        for constant in IID_CONSTANT.finditer(block):
            tied_constants.add(constant.group(1))
            if iid_text(constant.group(2)) != facts['iid']:
                faults.append(f'{where}: {constant.group(1)} is {iid_text(constant.group(2))}, '
                              f'not the runtime\'s {facts["iid"]}')
        check_slots(name, base, body, next_slots, interfaces, enum_types, faults)
    for constant in IID_CONSTANT.finditer(header):
        if constant.group(1) not in tied_constants:
            faults.append(f'{constant.group(1)}: not among the lines directly above the interface it names')
    return len(next_slots)


def ancestors(name, interfaces):
    chain = []
    while name in interfaces:
        chain.append(name)
        name = interfaces[name]['base']
    return chain


def check_slots(name, base, body, next_slots, interfaces, enum_types, faults):
    """`next_slots`: the first free slot after each interface checked so far."""
    chain = ancestors(name, interfaces)
    if base != 'IUnknown' and base not in chain[1:]:
        faults.append(f'{name}: the runtime\'s {name} does not extend {base}')
    methods = list(METHOD.finditer(body))
    if len(methods) != body.count('virtual'):
        faults.append(f'{name}: a method without its slot number written as "// <slot>" beside it')
    expected_slot = next_slots.get(base, 0)
    rows = {}
    for ancestor in chain:
        rows.update(interfaces[ancestor]['slots'])
    for method in methods:
        returns, method_name, parameters, slot = method.group(1), method.group(2), method.group(3), int(method.group(4))
        where = f'{name}::{method_name} (slot {slot})'
        if slot != expected_slot:
            faults.append(f'{where}: written as slot {slot} where slot {expected_slot} comes')
        expected_slot = slot + 1
        row = rows.get(slot + 3)
        placeholder = method_name.startswith('unused_')
        runtime_name = method_name.removeprefix('unused_')
        if row is None:
            faults.append(f'{where}: the runtime\'s {name} has no slot {slot}')
            continue
        if row['method'] != runtime_name:
            faults.append(f'{where}: the runtime has {row["interface"]}::{row["method"]} there')
            continue
        if placeholder:
            if parameters.strip():
                faults.append(f'{where}: a placeholder takes no parameters')
            continue
        if not type_matches(returns, table_type(row['returns']), enum_types):
            faults.append(f'{where}: returns {returns}, the runtime {row["returns"]}')
        ours = [our_type(part) for part in parameters.split(',')] if parameters.strip() else []
        theirs = [table_type(part) for part in row['parameter_types'].split(',')] if row['parameter_types'] else []
        if len(ours) != len(theirs) or not all(type_matches(a, b, enum_types) for a, b in zip(ours, theirs)):
            faults.append(f'{where}: takes ({", ".join(ours)}), the runtime ({", ".join(theirs)})')
    next_slots[name] = expected_slot


def integer(literal):
    literal = literal.strip().rstrip('uUlL')
    return int(literal, 0)


def check_constants(header, enums, faults):
    for constant in NAMED_CONSTANT.finditer(header):
        runtime_name, our_name, value = constant.groups()
        if runtime_name not in enums:
            faults.append(f'{our_name}: the runtime has no {runtime_name}')
        elif integer(value) != enums[runtime_name][1]:
            faults.append(f'{our_name} is {value.strip()}, the runtime\'s {runtime_name} {enums[runtime_name][1]}')
    named = {constant.group(2) for constant in NAMED_CONSTANT.finditer(header)}
    for other in re.finditer(r'inline constexpr (?!IID)\w+ (\w+) =', header):
        if other.group(1) not in named:
            faults.append(f'{other.group(1)}: no "/// COREWEBVIEW2_..." comment names the runtime\'s constant')
    named_enums = set()
    for enum in ENUM_CLASS.finditer(header):
        prefix, our_name, members = enum.groups()
        named_enums.add(our_name)
        for member in re.finditer(r'(\w+)\s*=\s*([^,\s]+)', members):
            runtime_name = f'{prefix}_{member.group(1).upper()}'
            if runtime_name not in enums:
                faults.append(f'{our_name}::{member.group(1)}: the runtime has no {runtime_name}')
            elif integer(member.group(2)) != enums[runtime_name][1]:
                faults.append(f'{our_name}::{member.group(1)} is {member.group(2)}, the runtime\'s {runtime_name} '
                              f'{enums[runtime_name][1]}')
    for other in re.finditer(r'enum class (\w+)', header):
        if other.group(1) not in named_enums:
            faults.append(f'{other.group(1)}: no "/// COREWEBVIEW2_..." comment names the runtime\'s enum')


def main():
    header_path, folder = Path(sys.argv[1]), Path(sys.argv[2])
    if not (folder / 'interfaces.tsv').is_file() or not (folder / 'enums.tsv').is_file():
        print(f'skipped: the runtime\'s layout tables are not in {folder}')
        return SKIP
    interfaces, enums = load_tables(folder)
    enum_types = {enum for enum, _ in enums.values()}
    header = '\n'.join(Path(path).read_text() for path in [header_path, *sys.argv[3:]])
    faults = []
    checked = check_interfaces(header, interfaces, enum_types, faults)
    check_constants(header, enums, faults)
    for fault in faults:
        print(fault)
    print(f'{checked} interfaces checked, {len(faults)} faults')
    return 1 if faults or not checked else 0


if __name__ == '__main__':
    sys.exit(main())
