# Shared Firebird settings for the project's scripts (sourced, not run).
# The administrator password the scripts give the local server: ORVIA_FB_PASSWORD when set, else the first line of
# /etc/orvia/fb-sysdba.senha (keep it owner root, mode 600), else the demo password, which a real store must change
# (README, "Database password"). The scripts hand it to Firebird's tools through the environment only.
: "${ORVIA_FB_USER:=SYSDBA}"
if [ -z "${ORVIA_FB_PASSWORD:-}" ] && [ -r /etc/orvia/fb-sysdba.senha ]; then
  IFS= read -r ORVIA_FB_PASSWORD < /etc/orvia/fb-sysdba.senha || true
fi
: "${ORVIA_FB_PASSWORD:=orvia.fb}"
export ORVIA_FB_USER ORVIA_FB_PASSWORD
