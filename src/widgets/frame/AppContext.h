#pragma once

class SyncService;
class AuthProvider;
class FontScaleProvider;
class SchoolDataProvider;

// The four shared objects, made once at start-up in this order and handed to every screen.
struct AppContext {
    SyncService& sync;
    AuthProvider& auth;
    FontScaleProvider& fontScale;
    SchoolDataProvider& data;
};
