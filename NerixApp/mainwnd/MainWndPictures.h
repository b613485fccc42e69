#pragma once

// The main window's pictures live in a static library: their resource is registered on first use.
void InitMainWndPictures();
