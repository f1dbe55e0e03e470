# The machine's common folder of the maker's programs, as the installation makes it
# (apps/console/installation: lib/tmpfiles.d and lib/sysusers.d): /var/lib/OrvikTessaline,
# owned by root, of the group orvik-tessaline, mode 2770. Sourced by scripts/install-deps
# (which prepares it) and by scripts/run and scripts/run-relais-essai (which start the
# console so that it can write there).
DOSSIER_COMMUN=/var/lib/OrvikTessaline
GROUPE_PRODUIT=orvik-tessaline

# The account that asked: the one behind sudo, else the current one.
compte_demandeur() {
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    printf '%s\n' "$SUDO_USER"
  else
    id -un
  fi
}

# Whether ACCOUNT is a member of the product's group in the accounts' database (not
# necessarily in the current session: a new member is one from the next login).
membre_du_groupe() {
  id -nG "$1" 2>/dev/null | tr ' ' '\n' | grep -qx "$GROUPE_PRODUIT"
}

# Whether the folder is as the installation makes it and ACCOUNT may use it.
dossier_commun_pret() {
  [ -d "$DOSSIER_COMMUN" ] && [ ! -L "$DOSSIER_COMMUN" ] || return 1
  [ "$(stat -c '%U:%G %a' "$DOSSIER_COMMUN")" = "root:$GROUPE_PRODUIT 2770" ] || return 1
  [ "$1" = root ] || membre_du_groupe "$1"
}

# Makes the group and the folder (the same owner and mode as the installation), and adds
# ACCOUNT to the group (never root, never anyone else). Run as root.
preparer_dossier_commun() {
  local compte=$1
  if ! getent group "$GROUPE_PRODUIT" >/dev/null; then
    groupadd --system "$GROUPE_PRODUIT"
  fi
  if [ -L "$DOSSIER_COMMUN" ]; then
    echo "$DOSSIER_COMMUN est un lien symbolique : laissé tel quel" >&2
    return 1
  fi
  install -d -o root -g "$GROUPE_PRODUIT" -m 2770 "$DOSSIER_COMMUN"
  chown root:"$GROUPE_PRODUIT" "$DOSSIER_COMMUN"
  chmod 2770 "$DOSSIER_COMMUN"
  if [ "$compte" != root ] && ! membre_du_groupe "$compte"; then
    usermod -aG "$GROUPE_PRODUIT" "$compte"
    echo "$compte ajouté au groupe $GROUPE_PRODUIT (effectif dès sa prochaine connexion ; scripts/run s'en sert dès maintenant)"
  fi
}

# Runs the console (its path and arguments) so that it can write in the common folder:
# - as it is when it can already (root, or ORVIK_RACINE_DOSSIERS moving its folders);
# - through sg in the product's group when the account was just made a member of it
#   (the session predates it);
# - else with its folders moved to the account's own (ORVIK_RACINE_DOSSIERS under
#   ~/.local/share/velarin-console-dev), saying so: a machine where the folder could not be
#   prepared (no administrator rights).
lancer_console() {
  if [ -n "${ORVIK_RACINE_DOSSIERS:-}" ] || [ "$(id -u)" -eq 0 ] || [ -w "$DOSSIER_COMMUN" ]; then
    "$@"
  elif [ -d "$DOSSIER_COMMUN" ] && membre_du_groupe "$(id -un)" && command -v sg >/dev/null; then
    local commande
    commande="$(printf '%q ' "$@")"
    sg "$GROUPE_PRODUIT" -c "exec $commande"
  else
    local racine="${XDG_DATA_HOME:-$HOME/.local/share}/velarin-console-dev"
    mkdir -p -m 0700 "$racine"
    echo "Le dossier commun $DOSSIER_COMMUN n'est pas accessible en écriture à $(id -un) (scripts/install-deps le prépare avec les droits d'administrateur) : la console range ses dossiers dans $racine." >&2
    ORVIK_RACINE_DOSSIERS="$racine" "$@"
  fi
}
