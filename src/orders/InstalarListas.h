#pragma once
// Installs what the order lists, the order checking and the comparison add to other screens: the counter's
// "Compare pedidos" and the credit report's layout. The main window's commands are wired by the start-up.
namespace orvia::orders {
void instalarListasConferencia();
}
