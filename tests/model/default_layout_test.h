#pragma once

#include "u_base_key_service.h"

#include <gtest/gtest.h>

// A key service holding the key catalogue and the built-in default layout, with its two layers.
class DefaultLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.LoadKeyCatalogue();
        service.LoadDefaultLayout(0);
        top = service.GetLayerByIndex(0);
        fn = service.GetLayerByIndex(1);
        ASSERT_NE(top, nullptr);
        ASSERT_NE(fn, nullptr);
    }

    TBaseKeyService service;
    TKBLayer* top = nullptr;
    TKBLayer* fn = nullptr;
};
