// The assistance screens put in place at the console's start-up: the question
// always goes through the contact web service, the question form is the
// launcher's, the actions open addresses with the desktop, start questions and
// ask the client site, and the main window gets its "Assistance" button with
// the provider of the active relay or of the remote-servers list.
#pragma once

void InstallerAssistanceConsole();
