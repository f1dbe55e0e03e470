/*
 * Declares the chain's last function, which Voisin.cpp calls from one rank up.
 */
#pragma once
int Bas();
