/*
 * Includes nothing, so the dependency on Bas stays inside Voisin.cpp.
 */
#pragma once
int Voisin();
