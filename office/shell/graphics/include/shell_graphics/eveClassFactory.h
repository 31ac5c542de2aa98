// The graphics engine's one entry point for the porting API.
#pragma once

class eveITextRenderer;

class eveClassFactory {
public:
    // The text renderer singleton, made on first use; null while no text renderer is built.
    static eveITextRenderer* CreateTextRenderer();
};
