// Basic aliases used across the framework so that the original's integer and byte types keep
// their exact widths.
#pragma once
#include <QByteArray>
#include <cstdint>

using Cardinal = uint32_t;
using DWORD = uint32_t;
using Word = uint16_t;
using Byte = uint8_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using HRESULT = int32_t;
using TBytes = QByteArray;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);

constexpr DWORD INFINITE = 0xFFFFFFFFu;
