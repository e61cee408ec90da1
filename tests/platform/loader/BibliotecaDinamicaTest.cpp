// A library opened when first used: its functions come from the file the loader finds, and a missing
// file or function is told in the user's words, naming what is missing.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/loader/BibliotecaDinamica.h"

using namespace tramonta;

namespace
{

TEST(DynamicLibrary, ItsFunctionsAreTheLibrarysOwn)
{
    BibliotecaDinamica c("libc.so.6", "la biblioteca de C");
    decltype(&std::strlen) largo = nullptr;
    ASSERT_TRUE(c.Abrir()) << c.Error().toStdString();
    ASSERT_TRUE(c.Buscar(largo, "strlen")) << c.Error().toStdString();
    EXPECT_EQ(largo("cuatro"), 6u);
    EXPECT_EQ(c.Error(), QString());
    // Opened once: a second open is the same library.
    EXPECT_TRUE(c.Abrir());
}

struct CasoFalta {
    const char* archivo;
    const char* funcion; // null: the file itself is missing
    const char* texto;
};

TEST(DynamicLibrary, WhatIsMissingIsToldInSpanishNamingIt)
{
    const CasoFalta casos[] = {
        {"libno-existe-tramonta.so.9", nullptr,
         "No se pudo cargar la biblioteca de prueba: falta el archivo libno-existe-tramonta.so.9 o no se "
         "puede abrir ("},
        {"libc.so.6", "funcion_que_no_existe",
         "No se pudo usar la biblioteca de prueba (libc.so.6): le falta la función funcion_que_no_existe; "
         "es de otra versión."},
    };
    for (const CasoFalta& caso : casos) {
        SCOPED_TRACE(caso.archivo);
        BibliotecaDinamica b(caso.archivo, "la biblioteca de prueba");
        void (*f)() = nullptr;
        const bool bien = b.Abrir() && b.Buscar(f, caso.funcion ? caso.funcion : "strlen");
        EXPECT_FALSE(bien);
        EXPECT_EQ(f, nullptr);
        EXPECT_TRUE(b.Error().startsWith(QString::fromUtf8(caso.texto))) << b.Error().toStdString();
        // Looking a function up in a library that could not be opened fails the same way.
        if (!caso.funcion) {
            EXPECT_FALSE(b.Buscar(f, "strlen"));
        }
    }
}

} // namespace
