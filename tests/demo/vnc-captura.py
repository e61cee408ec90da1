#!/usr/bin/env python3
"""What a VNC viewer of the demo's display receives: the whole framebuffer, written as PPM.

    PANTALLA_CLAVE=<password> vnc-captura.py <port> <out.ppm>

Only the RFB road a viewer takes (VNC authentication, raw pixels), so the picture is the one the
server sends and not one an X client rebuilds from windows and colormaps.
"""
import os
import socket
import struct
import subprocess
import sys


def recibir(s, n):
    datos = bytearray()
    while len(datos) < n:
        trozo = s.recv(n - len(datos))
        if not trozo:
            raise SystemExit("el servidor VNC cerró la conexión")
        datos += trozo
    return bytes(datos)


def cifrar_reto(clave, reto):
    # VNC authentication: DES of the challenge keyed by the password (8 bytes, each bit-reversed).
    llave = bytes(int(f"{b:08b}"[::-1], 2) for b in clave[:8].ljust(8, b"\0"))
    salida = subprocess.run(
        ["openssl", "enc", "-des-ecb", "-nopad", "-K", llave.hex(),
         "-provider", "legacy", "-provider", "default"],
        input=reto, capture_output=True, check=True)
    return salida.stdout


def main():
    puerto, destino = int(sys.argv[1]), sys.argv[2]
    clave = os.environ["PANTALLA_CLAVE"].encode()
    s = socket.create_connection(("127.0.0.1", puerto), timeout=10)
    recibir(s, 12)
    s.sendall(b"RFB 003.008\n")
    tipos = recibir(s, recibir(s, 1)[0])
    if 2 not in tipos:
        raise SystemExit(f"el servidor no ofrece autenticación VNC: {list(tipos)}")
    s.sendall(b"\x02")
    s.sendall(cifrar_reto(clave, recibir(s, 16)))
    if struct.unpack(">I", recibir(s, 4))[0] != 0:
        raise SystemExit("el servidor VNC rechazó la contraseña")
    s.sendall(b"\x01")
    ancho, alto = struct.unpack(">HH", recibir(s, 4))
    recibir(s, 16)
    recibir(s, struct.unpack(">I", recibir(s, 4))[0])
    # 32 bits a pixel, little endian, red in bits 16-23: each pixel arrives as B G R x.
    s.sendall(struct.pack(">B3xBBBBHHHBBB3x", 0, 32, 24, 0, 1, 255, 255, 255, 16, 8, 0))
    s.sendall(struct.pack(">BxHi", 2, 1, 0))
    s.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, ancho, alto))
    imagen = bytearray(ancho * alto * 3)
    falta = ancho * alto
    while falta > 0:
        tipo = recibir(s, 1)[0]
        if tipo == 0:
            (n,) = struct.unpack(">xH", recibir(s, 3))
            for _ in range(n):
                x, y, w, h, cod = struct.unpack(">HHHHi", recibir(s, 12))
                if cod != 0:
                    raise SystemExit(f"codificación inesperada {cod}")
                crudo = recibir(s, w * h * 4)
                for fila in range(h):
                    for col in range(w):
                        b, g, r = crudo[(fila * w + col) * 4:(fila * w + col) * 4 + 3]
                        i = ((y + fila) * ancho + x + col) * 3
                        imagen[i:i + 3] = bytes((r, g, b))
                falta -= w * h
        elif tipo == 2:
            pass
        elif tipo == 3:
            recibir(s, struct.unpack(">3xI", recibir(s, 7))[0])
        else:
            raise SystemExit(f"mensaje inesperado del servidor VNC: {tipo}")
    with open(destino, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (ancho, alto))
        f.write(imagen)


main()
