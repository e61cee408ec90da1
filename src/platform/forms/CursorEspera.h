#pragma once
// The wait cursor for the span of blocking work on the user-interface thread (database, HTTP, FTP,
// printing):  { CursorEspera espera; ...call... }  Guards nest; a failure thrown through the span
// still restores the cursor.
namespace tramonta
{

class CursorEspera
{
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

    // Shows the normal cursor again before the guard ends (before a message box, for instance).
    void Terminar();

private:
    bool activo_ = false;
};

} // namespace tramonta
