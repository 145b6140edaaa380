# Shared Firebird settings for the project's scripts (sourced, not run).
# The administrator password the scripts give the local server. The program reads the
# same value from its own protected setting (see README, "Senha do banco").
: "${ORVIA_FB_USER:=SYSDBA}"
: "${ORVIA_FB_PASSWORD:=orvia.fb}"
export ORVIA_FB_USER ORVIA_FB_PASSWORD
