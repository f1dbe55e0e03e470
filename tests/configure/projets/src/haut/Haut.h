/*
 * Lets Gui.cpp call down a rank without seeing Voisin's header.
 */
#pragma once
int Haut();
