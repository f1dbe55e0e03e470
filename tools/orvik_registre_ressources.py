#!/usr/bin/env python3
"""Writes the registry of the program's resource strings: one entry per
declaration `TChaineRessource SNom{u"texte"}` of the sources, keyed by the
file's name without extension, "_RS_" and the declaration's name
("CouleursControles_RS_SJeuMure"), with its French text copied as the
literal(s) of the source, so the compiler reads them as the code does.

    orvik_registre_ressources.py OUT.cpp DOSSIER...

A key declared twice with two different texts (the same name in a unit's header
and source) stops the build; declared twice with the same text (one
declaration seen through two files) it is kept once.
"""
import os
import re
import sys

DECLARATION = re.compile(
    r'\bTChaineRessource\s+(\w+)\s*\{\s*((?:u8?"(?:[^"\\\n]|\\.)*"\s*)+)\}', re.S)
LITTERAL = re.compile(r'u"(?:[^"\\\n]|\\.)*"')


def sources(dossiers):
    for dossier in dossiers:
        for racine, sous, fichiers in os.walk(dossier):
            sous.sort()
            for f in sorted(fichiers):
                if f.endswith(('.h', '.cpp')) and not f.endswith('.gen.h'):
                    yield os.path.join(racine, f)


def declarations(dossiers):
    vues = {}
    for chemin in sources(dossiers):
        with open(chemin, encoding='utf-8') as f:
            texte = f.read()
        # Comments are not declarations.
        texte = re.sub(r'//[^\n]*', '', texte)
        unite = os.path.splitext(os.path.basename(chemin))[0]
        for m in DECLARATION.finditer(texte):
            cle = unite + '_RS_' + m.group(1)
            litteraux = ' '.join(LITTERAL.findall(m.group(2)))
            if cle in vues and vues[cle][0] != litteraux:
                sys.exit('%s: resource key %s declared twice with different texts (%s)'
                         % (chemin, cle, vues[cle][1]))
            vues.setdefault(cle, (litteraux, chemin))
    return sorted((cle, v[0]) for cle, v in vues.items())


def main():
    sortie, dossiers = sys.argv[1], sys.argv[2:]
    lignes = ['// Written by tools/orvik_registre_ressources.py: do not edit.',
              '#include "translation/RegistreRessources.h"', '',
              'const TypeEntreeRegistreRessources CRegistreRessources[] = {']
    entrees = declarations(dossiers)
    for cle, litteraux in entrees:
        lignes.append('    {u"%s", %s},' % (cle, litteraux))
    lignes += ['};', 'const size_t CNombreRessources = %d;' % len(entrees), '']
    contenu = '\n'.join(lignes)
    # Written only when it changes, so the build does not recompile it for nothing.
    try:
        with open(sortie, encoding='utf-8') as f:
            if f.read() == contenu:
                return
    except OSError:
        pass
    with open(sortie, 'w', encoding='utf-8') as f:
        f.write(contenu)


if __name__ == '__main__':
    main()
