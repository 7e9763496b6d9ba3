// A sequencer port list seen as the score model's port list: look-ups pass through, and the
// answers for a port the list lacks are the model's (the count, -1, "None").
#include "sequencer/Devices.h"
#include "shell/PortListHost.h"

#include <gtest/gtest.h>

#include <string>

TEST(PortListHost, AnswersForTheListWithTheModelsMissingPortValues)
{
    CDevices list;
    TPortRecord synth = MakePortRecord(3, kPortOutput, "Synth");
    synth.handle = 7;           // open
    synth.channelMask = 0x8000; // channel 1 only
    list.Add(synth);
    list.Add(MakePortRecord(5, kPortOutput, "Closed Port"));
    CPortListHost host(list);

    EXPECT_EQ(host.GetCount(), 2);
    EXPECT_TRUE(host.IsOpen(3));
    EXPECT_FALSE(host.IsOpen(5));
    EXPECT_EQ(host.FindIndex(5), 1);
    EXPECT_EQ(host.FindIndex(9), 2); // missing: the count
    EXPECT_EQ(host.GetIdAt(1), 5);
    EXPECT_EQ(host.FindByName("Closed Port"), 5);
    EXPECT_EQ(host.FindByName("closed port"), -1);
    EXPECT_TRUE(host.HasChannel(3, 0));
    EXPECT_FALSE(host.HasChannel(3, 1));
    ASSERT_NE(host.Lookup(5), nullptr);
    EXPECT_EQ(host.Lookup(9), nullptr);
    char name[40];
    EXPECT_EQ(std::string(host.GetNameAndChannel(3, 1, name)), "Synth-2");
    EXPECT_EQ(std::string(host.GetName(9, name)), "None");
}
