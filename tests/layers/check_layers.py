#!/usr/bin/env python3
"""The includes of the core keep its layers: nothing of the core reaches a
host's folder, only the form view's own files include a view header, and the
bottom layers include no other layer. Exits 1 naming every include that
breaks a rule."""
import os
import re
import sys

root = sys.argv[1]
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# What a core folder may not include, beyond the host folders none may.
forbidden = {
    'model': ('core/',),
    'files': ('core/',),
}
faults = []
for folder, _, names in os.walk(os.path.join(root, 'core')):
    layer = os.path.relpath(folder, os.path.join(root, 'core')).split(os.sep)[0]
    for name in names:
        if not name.endswith(('.h', '.cpp')):
            continue
        path = os.path.join(folder, name)
        shown = os.path.relpath(path, root)
        with open(path, encoding='utf-8') as source:
            for number, line in enumerate(source, 1):
                match = include.match(line)
                if not match or '/' not in match.group(1):
                    continue
                target = match.group(1)
                if target.startswith(f'core/{layer}/'):
                    continue
                if not target.startswith('core/'):
                    faults.append(f'{shown}:{number}: the core includes "{target}" from outside the core')
                elif target.startswith('core/view/') and layer != 'view':
                    faults.append(f'{shown}:{number}: only the form view includes "{target}"')
                elif any(target.startswith(p) for p in forbidden.get(layer, ())):
                    faults.append(f'{shown}:{number}: the {layer} layer includes "{target}" from a layer above it')
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
